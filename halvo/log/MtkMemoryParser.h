#pragma once
// Turns an image of the logger's flash memory into the records it holds:
// a buffer in, records out, so it is tested on dumps and needs no device.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvix::halvo {

struct TMtkRecord {
    int64_t Utc = 0;           // seconds since 1970-01-01 UTC
    uint16_t Millisecond = 0;  // 0 when the format has none
    double Latitude = 0;
    double Longitude = 0;
    float Height = 0;          // metres; valid when HasHeight
    float Speed = 0;           // km/h; valid when HasSpeed
    uint16_t Rcr = 0;          // why it was recorded; 0 when the format has none (a point
                               // the user marked has RcrButton, whichever layout said so)
    bool HasHeight = false;
    bool HasSpeed = false;
    bool LogStart = false;     // the first record after a log-start marker
    bool FloatPosition = false;  // the position was kept as floats (the variant layout)
    size_t Offset = 0;         // where it lies in the image

    bool IsButton() const;
};

struct TMtkParseResult {
    std::vector<TMtkRecord> Records;  // in the order the logger wrote them
    size_t BadChecksums = 0;          // records skipped for a wrong checksum
    size_t NoFix = 0;                 // records without a position fix, skipped
    size_t Unusable = 0;              // formats without time or position, skipped
    size_t UnreadBytes = 0;           // written bytes where no record could be read (a layout we do not know)
    size_t SectorsUsed = 0;
    bool Wrapped = false;             // the ring was full and started over
};

// Reads every sector of the image (a last partial sector too). When the
// ring has wrapped, reading starts at the oldest sector, the one after the
// sector being written.
TMtkParseResult ParseMtkMemory(const uint8_t* data, size_t size);

// Why the parse of a memory of `size` bytes cannot stand for the logger's
// log, or an empty text when it can: it holds data but not one readable
// record (a record layout we do not know), or more than half of its records
// fail their checksum. A memory that holds nothing, or only records without
// a fix, is a log with no points.
std::string UnreadableMemoryReason(const TMtkParseResult& parsed, size_t size);

// Why a saved memory image of `size` bytes cannot be a logger's memory, or
// an empty text: every memory a logger wrote starts with a whole sector
// header closed by its separator ('*' and four 0xBB), so a short file or
// one of other bytes (a text, a photo) is refused instead of read as a
// logger holding no points.
std::string ImageHeaderReason(const uint8_t* data, size_t size);

}  // namespace trelvix::halvo
