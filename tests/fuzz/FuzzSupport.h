#pragma once
// What every fuzz target shares: a folder of its own for the files an input
// is written to, emptied before each input so nothing one run leaves (a
// journal, a rewritten hive, an export) reaches the next.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string_view>

// A property every input must keep; a broken one is reported as a crash.
#define FUZZ_CHECK(condition)                                                   \
    do {                                                                        \
        if (!(condition)) {                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                       \
        }                                                                       \
    } while (0)

namespace trelvix::fuzz {

// The process's own folder under $TMPDIR (else /dev/shm, else /tmp), made on first use,
// emptied on every call and removed when the process ends.
std::filesystem::path FreshTempDir();

// Writes `bytes` to `file` (replacing it).
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// A hash of the input (FNV-1a), for the choices a target makes from it
// without a header of its own in the input.
inline uint32_t InputHash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace trelvix::fuzz
