#pragma once
// The long texts of the track points (PATH, FILENAME, RESERVED), held beside
// the points rather than in them: only a point with a photograph or a note
// has any, so a million rows carry no text owner at all. A point marks
// itself as having texts; its texts are found by its address, and its copies
// and moves carry them along (TTrackPoint's special members).
//
// One store for the process, behind a lock: points are parsed on two cores.
// A view it returns stays valid until that point's texts change or the
// point goes.
#include <cstddef>
#include <string_view>

namespace trelvix {

class TPointTexts {
public:
    static constexpr size_t Count = 3;
    // The owner's i-th text; empty when it has none.
    static std::string_view View(const void* owner, size_t i);
    // Sets the owner's i-th text; returns whether any of its texts is left
    // (a point whose texts are all empty holds none).
    static bool Assign(const void* owner, size_t i, std::string_view text);
    // The texts of `from` copied to `to` (replacing those `to` held).
    static void Copy(const void* from, const void* to);
    // The texts of `from` handed to `to`, which held none: no copy, no allocation.
    static void Move(const void* from, const void* to) noexcept;
    static void Erase(const void* owner) noexcept;
    // Points holding texts now (for the tests: nothing is left behind).
    static size_t Holders();
};

}  // namespace trelvix
