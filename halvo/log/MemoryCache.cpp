#include "halvo/log/MemoryCache.h"
#include "core/app/FileNameText.h"

#include "core/app/OwnedFile.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "halvo/log/MtkLogFormat.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace trelvix::halvo {
namespace {

// The file: the magic, the identity's length (32 bits) and text, the flash
// size and the byte count (32 bits each), the FNV-1a 64-bit hash of all that
// came before it and of the bytes, then the bytes. Numbers little-endian.
constexpr char Magic[8] = {'T', 'R', 'V', 'X', 'M', 'E', 'M', '1'};
constexpr size_t MaxIdentity = 4096;
constexpr size_t MaxCacheBytes = 64 * 1024 * 1024;
// Magic, identity length and text, flash size, byte count, hash, bytes.
constexpr size_t MaxFileSize = sizeof Magic + 4 + MaxIdentity + 4 + 4 + 8 + MaxCacheBytes;

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

std::string LoggerIdentity(const std::string& firmware, size_t flashSize) {
    char size[24];
    std::snprintf(size, sizeof size, "%zX", flashSize);
    return firmware + "," + size;
}

std::filesystem::path MemoryCachePath(const std::filesystem::path& folder, const std::string& identity) {
    std::string name;
    for (char c : identity.substr(0, 120)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name.push_back(plain ? c : '_');
    }
    return folder / ("gps_log-" + name + ".memory");
}

std::optional<TMemoryCache> ReadMemoryCache(const std::filesystem::path& file) {
    // The name is ours: a link in its place (perhaps to a huge file, or out
    // of the folder) is no cache, nor is a FIFO (whose open would wait for a
    // writer), a device or a folder. The size is checked before a byte is read.
    const std::optional<std::string> read = TOwnedFile(file).Read(MaxFileSize);
    if (!read) return std::nullopt;
    const std::string& text = *read;  // a file cut meanwhile fails the checks below
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    if (size < sizeof Magic + 4 || std::memcmp(p, Magic, sizeof Magic) != 0) return std::nullopt;
    size_t at = sizeof Magic;
    const size_t identityLength = ReadU32(p + at);
    at += 4;
    if (identityLength > MaxIdentity || size < at + identityLength + 16) return std::nullopt;
    TMemoryCache cache;
    cache.Identity.assign(text, at, identityLength);
    at += identityLength;
    cache.FlashSize = ReadU32(p + at);
    const size_t count = ReadU32(p + at + 4);
    at += 8;
    const size_t hashAt = at;
    at += 8;
    if (count > MaxCacheBytes || size != at + count) return std::nullopt;
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = stored << 8 | p[hashAt + i];
    if (Fnv1a(p + at, count, Fnv1a(p, hashAt)) != stored) return std::nullopt;
    cache.Bytes.assign(p + at, p + at + count);
    return cache;
}

void WriteMemoryCache(const std::filesystem::path& file, const TMemoryCache& cache) {
    std::string out(Magic, sizeof Magic);
    PutU32(out, static_cast<uint32_t>(cache.Identity.size()));
    out += cache.Identity;
    PutU32(out, static_cast<uint32_t>(cache.FlashSize));
    PutU32(out, static_cast<uint32_t>(cache.Bytes.size()));
    const uint64_t hash = Fnv1a(cache.Bytes.data(), cache.Bytes.size(), Fnv1a(out.data(), out.size()));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(hash >> (8 * i)));
    out.append(reinterpret_cast<const char*>(cache.Bytes.data()), cache.Bytes.size());
    // A link in our file's place is replaced, never written through: the
    // safe-file writer follows links, so the link goes first.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(file.c_str()) != 0)
        throw ETrelvixError(TErrorKind::FileWrite,
                            "Cannot write the memory cache " + FileNameText(file), std::strerror(errno));
    WriteFileAtomically(file, out, "Cannot write the memory cache " + FileNameText(file));
}

}  // namespace trelvix::halvo
