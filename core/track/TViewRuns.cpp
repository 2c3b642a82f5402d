/*
 * Readies the runs that Add builds: Finish ends them with a sentinel that At and ForEach stop on,
 * and maps each 64-position page to the run holding its first position.
 */
#include "core/track/TViewRuns.h"

namespace trelvix {

void TViewRuns::Clear() {
    runs_.clear();
    pages_.clear();
    size_ = 0;
    nextInRun_ = 0;
    finished_ = false;
}

void TViewRuns::All(size_t count) {
    Clear();
    if (count > 0) {
        runs_.push_back({0, 0});
        size_ = count;
    }
    Finish();
}

void TViewRuns::Finish() {
    if (finished_) return;
    finished_ = true;
    runs_.push_back({std::numeric_limits<uint32_t>::max(), 0});
    runs_.shrink_to_fit();
    if (size_ == 0) {
        pages_.assign(1, 0);
        return;
    }
    // Example: 130 positions give pages starting at 0, 64 and 128.
    pages_.resize((size_ >> PageBits) + 1);
    size_t r = 0;
    for (size_t page = 0; page < pages_.size(); ++page) {
        const size_t first = page << PageBits;
        while (runs_[r + 1].ViewStart <= first) ++r;
        pages_[page] = static_cast<uint32_t>(r);
    }
}

}  // namespace trelvix
