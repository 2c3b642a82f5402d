#pragma once
// Fetching the logger's used memory: all of it, or, when the memory kept
// from the last download is confirmed by a few small reads, only what the
// logger wrote since.
#include "halvo/link/TMtkClient.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace trelvix::halvo {

struct TFetchedMemory {
    std::vector<uint8_t> Image;  // from address 0: up to the next-write address, or the whole flash when wrapped
    size_t Usage = 0;            // percent
    bool Wrapped = false;
    bool FromCache = false;      // the part read before came from the cache
    std::string Identity;        // see LoggerIdentity
    size_t FlashSize = 0;
};

// The bytes confirmed at the memory's start and before the cached end; the
// cached part is trusted only when they, and the header of the sector the
// cached part ends in, read as they were.
constexpr size_t CacheProbeSize = 0x800;

// cacheFolder: where the cache of this logger is looked for (empty: none);
// fullRead: read the whole used memory even when a cache is there. The
// cache is not trusted, and the memory is read whole, when the logger's
// identity or flash size differ, the next-write address moved back (an
// erase), the ring wrapped, a confirming read differs, or the file is damaged.
TFetchedMemory FetchMemory(TMtkClient& client, const std::function<void(size_t, size_t)>& progress,
                           const std::filesystem::path& cacheFolder, bool fullRead);

// Keeps what a download read as the next one's cache in `folder`, through
// the safe-file writer; a wrapped ring, or an empty memory, keeps nothing and
// removes the logger's old cache. Throws ETrelvixError(FileWrite).
void KeepMemoryCache(const TFetchedMemory& memory, const std::filesystem::path& folder);

// A number the logger answers in hex (at most eight digits); anything else
// is a damaged answer (ELinkError BadData), never taken as 0.
size_t HexAnswer(const std::string& text, const char* what);

}  // namespace trelvix::halvo
