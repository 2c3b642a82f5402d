#pragma once
// Where the emulator's memory comes from: a NAV log turned into records of
// a chosen format, or a raw flash image.
#include "halvo/log/MtkLogFormat.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace trelvix::halvo {

struct TEmulatorMemory {
    std::vector<uint8_t> Image;  // the whole flash
    size_t NextAddress = 0;
    uint32_t Format = 0;  // the mask of the records, with the layout's flags
};

// Default flash: 2 MiB (32 sectors), larger when the log needs it.
constexpr size_t DefaultFlashSectors = 32;

// The log's points as records, in file order: a log-start marker before the
// first point of each journey, landmarks (MODE -1) as button presses, times
// read as UTC, altitude as metres, speed as km/h. full: the flash is exactly
// as large as the sectors used and the next-write address is its end.
// In the variant layouts each journey's log start is followed by a marker
// block of our own text, and each landmark is marked by a block before it
// (its reason field stays the plain one, so the block alone says it).
// Throws trelvix::ETrelvixError when the file cannot be read.
TEmulatorMemory MemoryFromNav(const std::filesystem::path& nav, uint32_t format, bool full,
                              TMtkLayout layout = TMtkLayout::Standard);
TEmulatorMemory MemoryFromImage(const std::filesystem::path& bin, bool full);
// Where a logger would write next in an image (after its last record).
size_t FindNextAddress(const std::vector<uint8_t>& image);

}  // namespace trelvix::halvo
