#pragma once
// Facts of the MTK logger's flash memory that the parser, the dump writer
// and the emulator share. The memory is a ring of 64 KiB sectors; each opens
// with a 512-byte header, then holds records whose fields follow a 32-bit
// format mask, and 16-byte marker records for log start/stop and setting
// changes. All numbers are little-endian.
#include <cstddef>
#include <cstdint>

namespace trelvix::halvo {

constexpr size_t SectorSize = 0x10000;
constexpr size_t SectorHeaderSize = 0x200;
constexpr size_t MarkerSize = 16;
// A sector header closes with '*', one byte, then four 0xBB.
constexpr size_t HeaderSeparatorAt = 0x1FA;

// Bits of the log format mask, in the order the fields follow each other.
enum TMtkField : uint32_t {
    FieldUtc = 1u << 0,        // 4: seconds since 1970-01-01 UTC
    FieldValid = 1u << 1,      // 2: fix kind, 0x0001 = no fix
    FieldLatitude = 1u << 2,   // 8: double, degrees
    FieldLongitude = 1u << 3,  // 8: double, degrees
    FieldHeight = 1u << 4,     // 4: float, metres
    FieldSpeed = 1u << 5,      // 4: float, km/h
    FieldHeading = 1u << 6,    // 4: float
    FieldDsta = 1u << 7,       // 2
    FieldDage = 1u << 8,       // 4
    FieldPdop = 1u << 9,       // 2
    FieldHdop = 1u << 10,      // 2
    FieldVdop = 1u << 11,      // 2
    FieldNsat = 1u << 12,      // 2
    FieldSid = 1u << 13,       // 4 per satellite (id, in use, count in view)
    FieldElevation = 1u << 14, // 2 per satellite
    FieldAzimuth = 1u << 15,   // 2 per satellite
    FieldSnr = 1u << 16,       // 2 per satellite
    FieldRcr = 1u << 17,       // 2: why the record was made, see RcrButton
    FieldMillisecond = 1u << 18, // 2
    FieldDistance = 1u << 19,  // 8: double
};

// Bits 0..19 are fields; anything above bit 19 we cannot size, but for the
// flags of the variant layout below.
constexpr uint32_t KnownFields = (1u << 20) - 1;

// Two record layouts share the sectors and the markers. The variant one
// (some logger families write it) says so with bit 31 of the format mask,
// sometimes with bit 27 too: both are flags of the layout, not fields. Its
// records hold latitude and longitude as floats, the height in 3 bytes, and
// close with the checksum byte alone, no '*'. In one family of it the
// height's and the speed's places are traded (see MtkVariantLayout.h).
enum class TMtkLayout { Standard, Variant, VariantSwapped };
constexpr uint32_t VariantFlag = 1u << 31;
constexpr uint32_t VariantExtraFlag = 1u << 27;
constexpr uint32_t LayoutFlags = VariantFlag | VariantExtraFlag;

inline bool IsVariantMask(uint32_t mask) { return (mask & VariantFlag) != 0; }
// The field bits of a format mask: the layout flags cleared where they are flags.
inline uint32_t FieldsOf(uint32_t mask) { return IsVariantMask(mask) ? mask & ~LayoutFlags : mask; }
constexpr uint16_t ValidNoFix = 0x0001;
constexpr uint16_t RcrButton = 0x0008;

// Marker kinds (the byte after the seven 0xAA).
enum TMarkerKind : uint8_t {
    MarkerFormat = 2,    // value: the new format mask
    MarkerPeriod = 3,
    MarkerDistance = 4,
    MarkerSpeed = 5,
    MarkerOverwrite = 6,
    MarkerLogState = 7,  // value: see LogStartValue
};
// The logger writes this log-state marker when logging starts (switched on
// or power-up); a new journey begins there.
constexpr uint32_t LogStartValue = 0x0106;

// Size in bytes of a record's fields other than the satellite block, without
// the '*' and checksum byte that close every record (the checksum byte alone
// in the variant layout). `format` holds field bits only.
size_t FixedFieldsSize(uint32_t format, TMtkLayout layout = TMtkLayout::Standard);
// What closes a record: '*' and the checksum, or the checksum alone.
inline size_t ChecksumSize(TMtkLayout layout) { return layout == TMtkLayout::Standard ? 2 : 1; }
// Size of one satellite's block (SID word, then elevation, azimuth, SNR as
// the format has them); 0 without FieldSid. A record holds one block per
// satellite in view, or a bare SID word when none is.
size_t SatelliteSize(uint32_t format);

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace trelvix::halvo
