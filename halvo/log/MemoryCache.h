#pragma once
// The memory a download last read, kept beside the log so that the next
// download from the same logger reads only what is new. One file per
// logger, named for its identity (firmware answer and flash size); the
// identity is kept inside too, with a checksum, so that a file renamed,
// cut short or damaged is never trusted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trelvix::halvo {

struct TMemoryCache {
    std::string Identity;  // the logger's firmware answer, then its flash size
    size_t FlashSize = 0;
    std::vector<uint8_t> Bytes;  // the memory from address 0 up to the next-write address read then
};

// "Firmware text,flash size in hex": what tells one logger from another.
std::string LoggerIdentity(const std::string& firmware, size_t flashSize);
// folder/gps_log-<identity>.memory, the identity cut to letters, digits,
// '.', '-' and '_' (others become '_') and to 120 characters.
std::filesystem::path MemoryCachePath(const std::filesystem::path& folder, const std::string& identity);

// The cache in `file`; nullopt when there is none, it cannot be read, or it
// is damaged (another layout, cut short, a wrong checksum).
std::optional<TMemoryCache> ReadMemoryCache(const std::filesystem::path& file);
// Writes the cache through the safe-file writer; throws ETrelvixError(FileWrite).
void WriteMemoryCache(const std::filesystem::path& file, const TMemoryCache& cache);

}  // namespace trelvix::halvo
