#pragma once
// Reads a zip archive back with libzip's reading API, for tests of the KMZ
// packer: each entry's name, method, stored CRC and bytes. Reading an entry
// to its end makes libzip check its CRC; Crc32 lets a test check it too.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::test {

struct TZipEntry {
    std::string Name;
    bool Stored = false;  // else deflated
    std::string Data;
    uint32_t Crc = 0;     // as the archive records it
    uint32_t UnixMode = 0;  // from the external attributes (0 when not made on Unix)
};

inline uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::vector<TZipEntry> ReadZip(const std::filesystem::path& archive) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) throw std::runtime_error("not a zip archive: " + archive.string());
    std::vector<TZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        TZipEntry e{st.name, st.comp_method == ZIP_CM_STORE, std::string(st.size, '\0'), st.crc};
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw std::runtime_error("unexpected method for " + e.Name);
        zip_file_t* f = zip_fopen_index(za, i, 0);
        const zip_int64_t n = f ? zip_fread(f, e.Data.data(), e.Data.size()) : -1;
        char extra;
        const bool crcOk = f && n == static_cast<zip_int64_t>(st.size) && zip_fread(f, &extra, 1) == 0;
        if (f) zip_fclose(f);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
            e.UnixMode = attributes >> 16;
        if (!crcOk) throw std::runtime_error("cannot read entry (CRC?) " + e.Name);
        entries.push_back(std::move(e));
    }
    zip_discard(za);
    return entries;
}

}  // namespace trelvix::test
