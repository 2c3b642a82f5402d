#include "halvo/link/MemoryFetch.h"

#include "core/app/PrintableText.h"
#include "halvo/log/MemoryCache.h"
#include "halvo/log/MtkLogFormat.h"

#include <cmath>
#include <optional>

namespace trelvix::halvo {
namespace {

// When the logger does not tell its flash size, the common 16 Mbit part.
constexpr size_t DefaultFlashSize = 2 * 1024 * 1024;
// Far beyond the flash of any MTK logger (they have 2 to 8 MiB): a larger
// size is a damaged answer, and the memory is reserved from it.
constexpr size_t MaxFlashSize = 64 * 1024 * 1024;

bool Erased(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b != 0xFF) return false;
    return true;
}

// The cached memory brought up to `end`, or nullopt when the logger's
// memory does not read as the cache says. Reads the first CacheProbeSize
// bytes, the header of the sector the cache ends in, and the last
// CacheProbeSize bytes of the cache, each compared before the next read, then
// what is new. Only the record count of that header may have changed: the
// logger writes it when it closes the sector.
std::optional<std::vector<uint8_t>> ReadOnTopOfCache(TMtkClient& client, const std::vector<uint8_t>& cached,
                                                     size_t end,
                                                     const std::function<void(size_t, size_t)>& progress) {
    const size_t oldEnd = cached.size();
    if (oldEnd < 2 * CacheProbeSize || oldEnd > end) return std::nullopt;
    const size_t lastHeader = (oldEnd - 1) / SectorSize * SectorSize;
    std::vector<uint8_t> image = cached;
    // Reads [at, at + size) and lays it over the image; false where the
    // bytes differ from what the cache holds.
    auto confirm = [&](size_t at, size_t size) {
        std::vector<uint8_t> fresh;
        client.ReadMemory(at, size, fresh);
        for (size_t i = 0; i < fresh.size(); ++i) {
            const size_t address = at + i;
            const bool count = address == lastHeader || address == lastHeader + 1;
            if (image[address] != fresh[i] && !count) return false;
            image[address] = fresh[i];
        }
        return true;
    };
    const size_t tailFrom = oldEnd - CacheProbeSize;
    if (!confirm(0, CacheProbeSize)) return std::nullopt;
    const bool headerApart = lastHeader >= CacheProbeSize && lastHeader < tailFrom;
    if (headerApart && !confirm(lastHeader, SectorHeaderSize)) return std::nullopt;
    if (!confirm(tailFrom, CacheProbeSize)) return std::nullopt;
    if (end > oldEnd) client.ReadMemory(oldEnd, end - oldEnd, image, progress);
    return image;
}

}  // namespace

size_t HexAnswer(const std::string& text, const char* what) {
    size_t value = 0;
    bool good = !text.empty() && text.size() <= 8;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) good = false;
        value = value * 16 + static_cast<size_t>(std::max(digit, 0));
    }
    if (!good)
        throw ELinkError(TLinkFailure::BadData,
                         std::string("The logger's ") + what + " is not a hex number: \"" + PrintableText(text) + "\"");
    return value;
}

// The memory as far as it holds data: up to the next-write address, or the
// whole flash when the ring has wrapped (the sector after the one being
// written then holds data too).
TFetchedMemory FetchMemory(TMtkClient& client, const std::function<void(size_t, size_t)>& progress,
                           const std::filesystem::path& cacheFolder, bool fullRead) {
    const size_t next = HexAnswer(client.Query(8), "next-write address");
    const auto sizeText = client.TryQuery(9);
    size_t flash = sizeText ? HexAnswer(*sizeText, "memory size") : DefaultFlashSize;
    if (flash < SectorSize) flash = DefaultFlashSize;
    if (flash > MaxFlashSize)
        throw ELinkError(TLinkFailure::BadData,
                         "The logger reports a memory of " + std::to_string(flash) + " bytes, more than a logger has");
    TFetchedMemory m;
    m.FlashSize = flash;
    m.Identity = LoggerIdentity(client.Firmware(), flash);
    const size_t end = std::min(next, flash);
    const size_t followingSector = (end / SectorSize + 1) * SectorSize;
    if (end > 0 && followingSector + SectorHeaderSize <= flash) {
        std::vector<uint8_t> header;
        client.ReadMemory(followingSector, SectorHeaderSize, header);
        m.Wrapped = !Erased(header);
    }
    m.Usage = m.Wrapped || end >= flash ? 100 : static_cast<size_t>(std::llround(100.0 * end / flash));
    if (!m.Wrapped && !fullRead && !cacheFolder.empty()) {
        const auto cache = ReadMemoryCache(MemoryCachePath(cacheFolder, m.Identity));
        if (cache && cache->Identity == m.Identity && cache->FlashSize == flash) {
            if (auto image = ReadOnTopOfCache(client, cache->Bytes, end, progress)) {
                m.Image = std::move(*image);
                m.FromCache = true;
                return m;
            }
        }
    }
    const size_t total = m.Wrapped ? flash : end;
    m.Image.reserve(total);
    client.ReadMemory(0, total, m.Image, progress);
    return m;
}

void KeepMemoryCache(const TFetchedMemory& memory, const std::filesystem::path& folder) {
    const std::filesystem::path file = MemoryCachePath(folder, memory.Identity);
    if (memory.Wrapped || memory.Image.empty()) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return;
    }
    WriteMemoryCache(file, {memory.Identity, memory.FlashSize, memory.Image});
}

}  // namespace trelvix::halvo
