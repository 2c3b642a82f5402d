/*
 * Builds an MTK flash image in memory, record by record, in the layout that ParseMtkMemory reads
 * back. The image starts erased (0xFF), and sector 0 is opened at construction. Every record,
 * marker and variant block first passes through Reserve. Reserve closes a full sector by writing
 * its record count, then opens the next one, wraps to sector 0 when overwrite is on, or otherwise
 * marks the writer full so that later adds are dropped. UsedImage returns the sectors written so
 * far.
 */
#include "halvo/log/TMtkDumpWriter.h"

#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkVariantLayout.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace trelvix::halvo {
namespace {

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A double no float holds becomes an infinity (a plain cast would be undefined).
float ToFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace

TMtkDumpWriter::TMtkDumpWriter(uint32_t format, size_t sectors, bool overwrite, TMtkLayout layout)
    : layout_(layout), sectors_(sectors ? sectors : 1), overwrite_(overwrite), image_(sectors_ * SectorSize, 0xFF) {
    // format_ is set in the body, after layout_ is initialised, because Mask reads layout_ and
    // OpenSector writes format_ into the first header.
    format_ = Mask(format);
    OpenSector(0);
}

uint32_t TMtkDumpWriter::Mask(uint32_t format) const {
    // Callers pass field bits only; the variant layout is announced through bit 31 of the stored
    // mask.
    return layout_ == TMtkLayout::Standard ? format : format | VariantFlag;
}

size_t TMtkDumpWriter::SectorBytes() { return SectorSize; }

size_t TMtkDumpWriter::RecordSize() const {
    const uint32_t fields = FieldsOf(format_);
    // The writer never writes satellites, so a SID field costs just its bare 4-byte word. With
    // UTC, latitude and longitude, a standard record is 4+8+8+2 = 22 bytes, and a variant record
    // is 4+4+4+1 = 13 bytes.
    return FixedFieldsSize(fields, layout_) + ((fields & FieldSid) ? 4 : 0) + ChecksumSize(layout_);
}

void TMtkDumpWriter::OpenSector(size_t sector) {
    sector_ = sector;
    uint8_t* h = image_.data() + sector * SectorSize;
    // Erasing again matters on a wrap, when sector 0 is reused and its old records must vanish.
    std::memset(h, 0xFF, SectorSize);
    // The parser reads 0xFFFF as the sector being written, and after a wrap it starts reading at
    // the sector that follows this one.
    PutU16(h, 0xFFFF);            // record count: written when the sector closes
    PutU32(h + 2, format_);
    PutU16(h + 6, overwrite_ ? 0x0006 : 0x0002);  // log status: logging, overwrite
    PutU32(h + 8, 10);            // period, tenths of a second
    PutU32(h + 12, 0);            // distance
    PutU32(h + 16, 0);            // speed
    // 32 bytes of failed-sector bits stay erased; the header closes with '*'
    // and four 0xBB.
    h[HeaderSeparatorAt] = '*';
    std::memset(h + HeaderSeparatorAt + 2, 0xBB, 4);
    pos_ = SectorHeaderSize;
    count_ = 0;
    // highest_ counts the sectors opened so far, which bounds UsedImage until the ring wraps.
    if (sector + 1 > highest_) highest_ = sector + 1;
}

void TMtkDumpWriter::CloseSector() { PutU16(image_.data() + sector_ * SectorSize, count_); }

bool TMtkDumpWriter::Reserve(size_t bytes) {
    // Once full_ is set, every later Reserve fails, so a full ring without overwrite silently
    // drops all further writes.
    if (full_) return false;
    if (pos_ + bytes <= SectorSize) return true;
    if (sector_ + 1 < sectors_) {
        CloseSector();
        OpenSector(sector_ + 1);
        return true;
    }
    if (!overwrite_) {
        full_ = true;
        return false;
    }
    CloseSector();
    wrapped_ = true;
    OpenSector(0);
    return true;
}

void TMtkDumpWriter::Put(const void* p, size_t n) {
    std::memcpy(image_.data() + sector_ * SectorSize + pos_, p, n);
    pos_ += n;
}

size_t TMtkDumpWriter::AddRecord(const TMtkRecord& r, uint16_t valid) {
    const size_t size = RecordSize();
    // SIZE_MAX tells the caller that the record was dropped.
    if (!Reserve(size)) return SIZE_MAX;
    std::vector<uint8_t> rec;
    rec.reserve(size);
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        rec.insert(rec.end(), b, b + n);
    };
    // The cast keeps only the low 32 bits of the time.
    const uint32_t utc = static_cast<uint32_t>(r.Utc);
    const float zero4 = 0;
    const double zero8 = 0;
    const uint16_t zero2 = 0;
    const uint32_t zeroU4 = 0;
    const bool variant = layout_ != TMtkLayout::Standard, swapped = layout_ == TMtkLayout::VariantSwapped;
    const float latitude = ToFloat(r.Latitude), longitude = ToFloat(r.Longitude);
    uint8_t height24[3];
    PutHeight24(height24, r.Height);
    // Centimetres a second, to the nearest (what no integer holds as 0).
    const double cm = std::round(r.Speed / 0.036);
    // For example, 36 km/h / 0.036 gives 1000 cm/s. A magnitude of 2e9 or more would not fit in
    // int32, so it is written as 0.
    const int32_t speedCm = std::fabs(cm) < 2e9 ? static_cast<int32_t>(cm) : 0;
    const uint32_t fields = FieldsOf(format_);
    for (uint32_t bit = 0; bit < 20; ++bit) {
        const uint32_t field = 1u << bit;
        if (!(fields & field)) continue;
        switch (field) {
        case FieldUtc: put(&utc, 4); break;
        case FieldValid: put(&valid, 2); break;
        case FieldLatitude: variant ? put(&latitude, 4) : put(&r.Latitude, 8); break;
        case FieldLongitude: variant ? put(&longitude, 4) : put(&r.Longitude, 8); break;
        case FieldHeight:
            if (swapped) put(&speedCm, 4);
            else variant ? put(height24, 3) : put(&r.Height, 4);
            break;
        case FieldSpeed: swapped ? put(height24, 3) : put(&r.Speed, 4); break;
        case FieldHeading: put(&zero4, 4); break;
        case FieldDage: put(&zeroU4, 4); break;
        case FieldSid: put(&zeroU4, 4); break;  // no satellite in view
        case FieldElevation: case FieldAzimuth: case FieldSnr: break;
        case FieldRcr: put(&r.Rcr, 2); break;
        case FieldMillisecond: put(&r.Millisecond, 2); break;
        case FieldDistance: put(&zero8, 8); break;
        default: put(&zero2, 2); break;  // DSTA, PDOP, HDOP, VDOP, NSAT
        }
    }
    // The checksum XORs the field bytes, which is the same sum the parser recomputes.
    uint8_t sum = 0;
    for (uint8_t b : rec) sum ^= b;
    if (!variant) rec.push_back('*');
    rec.push_back(sum);
    // The offset is taken before Put advances pos_, so it points at the record's first byte.
    const size_t offset = sector_ * SectorSize + pos_;
    Put(rec.data(), rec.size());
    ++count_;
    return offset;
}

void TMtkDumpWriter::AddMarker(uint8_t kind, uint32_t value) {
    if (!Reserve(MarkerSize)) return;
    uint8_t m[MarkerSize];
    std::memset(m, 0xAA, 7);
    m[7] = kind;
    PutU32(m + 8, value);
    std::memset(m + 12, 0xBB, 4);
    Put(m, MarkerSize);
}

void TMtkDumpWriter::AddLogStart() { AddMarker(MarkerLogState, LogStartValue); }

void TMtkDumpWriter::AddVariantBlock(bool marked, bool padded) {
    const std::vector<uint8_t> block = VariantBlockBytes(layout_ == TMtkLayout::VariantSwapped, marked);
    // Without padding, only the 16 block bytes are written and the four spaces are left out.
    const size_t size = padded ? block.size() : VariantBlockSize;
    if (!Reserve(size)) return;
    Put(block.data(), size);
}

void TMtkDumpWriter::ChangeFormat(uint32_t format) {
    const uint32_t mask = Mask(format);
    // The marker goes out under the old format_. If Reserve opens a new sector here, that header
    // holds the old mask, and this marker then switches it.
    AddMarker(MarkerFormat, mask);
    format_ = mask;
}

std::vector<uint8_t> TMtkDumpWriter::UsedImage() const {
    // After a wrap, every sector holds data, so the whole ring is returned.
    const size_t end = (wrapped_ ? sectors_ : highest_) * SectorSize;
    return std::vector<uint8_t>(image_.begin(), image_.begin() + static_cast<long>(end));
}

}  // namespace trelvix::halvo
