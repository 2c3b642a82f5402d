#pragma once
// Generated logs for the benchmarks: realistic lines, journeys of a few
// thousand points in each of the four modes, a landmark now and then.
#include <filesystem>
#include <string>

namespace trelvix::bench {

// The text of a log of `points` lines in ascending time order
// (`shuffled` swaps neighbouring blocks so the sort has work to do).
std::string GenerateLog(size_t points, bool shuffled = false);
// Writes it to a file in the temporary folder and returns the path.
std::filesystem::path WriteLog(const std::string& name, size_t points, bool shuffled = false);
// Resident memory of this process in bytes (from /proc/self/statm).
size_t ResidentBytes();

}  // namespace trelvix::bench
