#pragma once
// The track table's view as runs: the positions in the table's time order
// that a filter pass accepted, held as stretches of consecutive positions.
// A pass by mode, journey or time keeps whole stretches, so a million
// accepted points take a few runs instead of four bytes each. Reading a
// position looks up its run through a page table, without a search.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace trelvix {

class TViewRuns {
public:
    void Clear();
    // Every position of an order of `count`.
    void All(size_t count);
    // Adds the next accepted position (ascending); Finish (once or more) before reading.
    void Add(uint32_t orderPos) {
        if (!runs_.empty() && orderPos == nextInRun_) {
            ++nextInRun_;
        } else {
            runs_.push_back({static_cast<uint32_t>(size_), orderPos});
            nextInRun_ = orderPos + 1;
        }
        ++size_;
    }
    void Finish();

    size_t Size() const { return size_; }
    size_t RunCount() const { return runs_.size(); }
    // Whether runs stopped paying: more than one run for every MinRunLength
    // positions (past a few thousand), where listing them one by one is as small.
    bool Fragmented() const { return runs_.size() * MinRunLength > size_ + 4096 * MinRunLength; }
    // The order position at view position `viewPos` (< Size()).
    uint32_t At(size_t viewPos) const {
        size_t r = pages_[viewPos >> PageBits];
        while (runs_[r + 1].ViewStart <= viewPos) ++r;  // the last run is a sentinel
        return runs_[r].OrderStart + static_cast<uint32_t>(viewPos - runs_[r].ViewStart);
    }
    // Every view position's order position, in order.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t r = 0; r + 1 < runs_.size(); ++r) {
            const size_t viewEnd = r + 2 < runs_.size() ? runs_[r + 1].ViewStart : size_;
            const uint32_t first = runs_[r].OrderStart;
            for (size_t v = runs_[r].ViewStart; v < viewEnd; ++v) f(static_cast<uint32_t>(first + (v - runs_[r].ViewStart)));
        }
    }

private:
    static constexpr size_t MinRunLength = 16;
    // A page is 64 view positions: the scan in At passes at most that many runs.
    static constexpr unsigned PageBits = 6;
    struct TRun {
        uint32_t ViewStart;   // the view position of its first point
        uint32_t OrderStart;  // that point's position in the order
    };
    std::vector<TRun> runs_;      // ends with a sentinel once finished
    std::vector<uint32_t> pages_; // for each page of view positions, the run holding its first
    size_t size_ = 0;
    uint32_t nextInRun_ = 0;
    bool finished_ = false;
};

}  // namespace trelvix
