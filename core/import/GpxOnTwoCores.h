#pragma once
// A long GPX read in two halves at once: the second half from the first track
// point after the middle of the file, by a parser of its own that starts as
// if inside gpx > trk > trkseg; the first half up to that point, where it
// checks that a track point of a segment does begin there (not one inside a
// comment, nor in another element). The halves are joined as one pass would
// have read them; anything unusual (no such point, a fault in either half, a
// prefix on the elements, a declared entity) leaves the file to one pass.
#include "core/import/TTrackBuilder.h"

#include <cstdint>
#include <filesystem>

namespace trelvix {

// Reads `file` into `builder` on two cores when it is a GPX of at least
// `from` bytes and the machine has two; false (nothing read, `builder`
// untouched) otherwise.
bool ReadGpxOnTwoCores(const std::filesystem::path& file, TTrackBuilder& builder, uint64_t from);

}  // namespace trelvix
