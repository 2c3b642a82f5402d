#include "halvo/log/MtkMemoryParser.h"

#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkVariantLayout.h"

#include <algorithm>
#include <cstring>

namespace trelvix::halvo {

bool TMtkRecord::IsButton() const { return (Rcr & RcrButton) != 0; }

namespace {

constexpr uint16_t SectorOpen = 0xFFFF;  // record count of the sector being written
// Beyond these no logger measures: metres (well above any aircraft) and km/h.
constexpr double MaxHeight = 100000;
constexpr double MaxSpeed = 100000;
constexpr double KmhPerCmPerSecond = 0.036;

// Finite and no further from zero than `limit` (a NaN is neither).
bool Within(double value, double limit) { return value >= -limit && value <= limit; }

bool IsMarker(const uint8_t* p) {
    for (int i = 0; i < 7; ++i)
        if (p[i] != 0xAA) return false;
    for (int i = 12; i < 16; ++i)
        if (p[i] != 0xBB) return false;
    return true;
}

bool AllErased(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0xFF; });
}

template <typename T>
T Load(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

struct TSectorView {
    const uint8_t* Data;
    size_t Size;
    bool Empty() const { return Size < SectorHeaderSize || AllErased(Data, 6); }
    bool Open() const { return ReadU16(Data) == SectorOpen; }
    uint32_t Format() const { return ReadU32(Data + 2); }
};

class TParser {
public:
    TParser(TMtkParseResult& out, const uint8_t* base, size_t size) : out_(out), base_(base), size_(size) {}

    void Sector(const TSectorView& s) {
        SetMask(s.Format());
        size_t pos = SectorHeaderSize;
        while (pos < s.Size) {
            const uint8_t* p = s.Data + pos;
            const size_t left = s.Size - pos;
            if (left >= MarkerSize && IsMarker(p)) {
                Marker(p);
                pos += MarkerSize;
                continue;
            }
            if (layout_ != TMtkLayout::Standard) {
                if (const size_t n = VariantBlockLength(p, left)) {
                    Block(*ReadVariantBlock(p, left));
                    pos += n;
                    continue;
                }
            }
            const size_t size = RecordSize(p, left);
            // Erased flash past the last record ends the sector's data;
            // anything else there is data we cannot read.
            if (size == 0 || size > left || AllErased(p, std::min(left, size))) {
                if (!AllErased(p, left)) out_.UnreadBytes += left;
                break;
            }
            Record(p, size, s.Data - base_ + pos);
            pos += size;
        }
    }

private:
    void SetMask(uint32_t mask) {
        mask_ = mask;
        if (!IsVariantMask(mask)) {
            layout_ = TMtkLayout::Standard;
            return;
        }
        // Records before the first block in our order (the oldest sector of
        // a wrapped ring) belong to the family of the logger's first block.
        if (!familyKnown_) {
            if (const auto block = FirstVariantBlock(base_, size_)) swapped_ = block->Swapped;
            familyKnown_ = true;
        }
        layout_ = swapped_ ? TMtkLayout::VariantSwapped : TMtkLayout::Variant;
    }

    void Marker(const uint8_t* p) {
        const uint8_t kind = p[7];
        const uint32_t value = ReadU32(p + 8);
        if (kind == MarkerFormat) SetMask(value);
        else if (kind == MarkerLogState && value == LogStartValue) logStart_ = true;
    }

    void Block(const TVariantBlock& block) {
        swapped_ = block.Swapped;
        familyKnown_ = true;
        SetMask(mask_);
        marked_ = block.Marked;
    }

    // The whole record with what closes it; 0 when the format cannot be sized.
    size_t RecordSize(const uint8_t* p, size_t left) const {
        const uint32_t fields = FieldsOf(mask_);
        if (fields & ~KnownFields) return 0;
        size_t size = FixedFieldsSize(fields, layout_);
        if (fields & FieldSid) {
            // The SID word follows the fields of bits 0..12.
            const size_t at = FixedFieldsSize(fields & (FieldSid - 1), layout_);
            if (at + 4 > left) return left + 1;
            const size_t inView = ReadU16(p + at + 2);
            const size_t sat = SatelliteSize(fields);
            size += inView == 0 ? 4 : inView * sat;
        }
        return size == 0 ? 0 : size + ChecksumSize(layout_);
    }

    void Record(const uint8_t* p, size_t size, size_t offset) {
        const bool marked = marked_;
        marked_ = false;  // the mark belongs to this record, read or not
        const size_t fields = size - ChecksumSize(layout_);
        uint8_t sum = 0;
        for (size_t i = 0; i < fields; ++i) sum ^= p[i];
        const bool sumHolds = layout_ == TMtkLayout::Standard ? p[fields] == '*' && p[fields + 1] == sum
                                                              : p[fields] == sum;
        if (!sumHolds) {
            ++out_.BadChecksums;
            return;
        }
        TMtkRecord r;
        r.Offset = offset;
        const bool variant = layout_ != TMtkLayout::Standard, swapped = layout_ == TMtkLayout::VariantSwapped;
        r.FloatPosition = variant;
        bool hasTime = false, hasLat = false, hasLon = false, noFix = false;
        const uint32_t mask = FieldsOf(mask_);
        size_t at = 0;
        for (uint32_t bit = 0; bit < 20; ++bit) {
            const uint32_t field = 1u << bit;
            if (!(mask & field)) continue;
            const uint8_t* f = p + at;
            switch (field) {
            case FieldUtc: r.Utc = ReadU32(f); hasTime = true; break;
            case FieldValid: noFix = ReadU16(f) == ValidNoFix; break;
            case FieldLatitude: r.Latitude = variant ? Load<float>(f) : Load<double>(f); hasLat = true; break;
            case FieldLongitude: r.Longitude = variant ? Load<float>(f) : Load<double>(f); hasLon = true; break;
            case FieldHeight:
                if (swapped) r.Speed = static_cast<float>(static_cast<int32_t>(ReadU32(f)) * KmhPerCmPerSecond);
                else r.Height = variant ? ReadHeight24(f) : Load<float>(f);
                (swapped ? r.HasSpeed : r.HasHeight) = true;
                break;
            case FieldSpeed:
                if (swapped) r.Height = ReadHeight24(f);
                else r.Speed = Load<float>(f);
                (swapped ? r.HasHeight : r.HasSpeed) = true;
                break;
            case FieldRcr: r.Rcr = ReadU16(f); break;
            case FieldMillisecond: r.Millisecond = ReadU16(f); break;
            default: break;
            }
            if (field == FieldSid) {
                const size_t inView = ReadU16(f + 2);
                at += inView == 0 ? 4 : inView * SatelliteSize(mask);
            } else if (!(field & (FieldElevation | FieldAzimuth | FieldSnr))) {
                at += FixedFieldsSize(field, layout_);
            }
        }
        if (marked) r.Rcr |= RcrButton;
        if (noFix) {
            ++out_.NoFix;
            return;
        }
        // A record whose checksum holds can still carry numbers no receiver
        // measures (flash worn or written by other firmware): a position off
        // the globe makes the record unusable, a height or speed beyond
        // reach is left out (a height of 1e30 m has no place in the log).
        if (!hasTime || !hasLat || !hasLon || !Within(r.Latitude, 90) || !Within(r.Longitude, 180)) {
            ++out_.Unusable;
            return;
        }
        if (r.HasHeight && !Within(r.Height, MaxHeight)) r.HasHeight = false;
        if (r.HasSpeed && !Within(r.Speed, MaxSpeed)) r.HasSpeed = false;
        r.LogStart = logStart_;
        logStart_ = false;
        out_.Records.push_back(r);
    }

    TMtkParseResult& out_;
    const uint8_t* base_;
    size_t size_;
    uint32_t mask_ = 0;  // the format mask as the logger wrote it, layout flags and all
    TMtkLayout layout_ = TMtkLayout::Standard;
    bool swapped_ = false;
    bool familyKnown_ = false;
    bool marked_ = false;
    bool logStart_ = false;
};

}  // namespace

TMtkParseResult ParseMtkMemory(const uint8_t* data, size_t size) {
    TMtkParseResult result;
    std::vector<TSectorView> sectors;
    for (size_t at = 0; at < size; at += SectorSize)
        sectors.push_back({data + at, std::min(SectorSize, size - at)});

    // The ring wrapped when the sector after the one being written holds data:
    // that sector is the oldest.
    size_t first = 0;
    for (size_t i = 0; i < sectors.size(); ++i) {
        if (sectors[i].Empty() || !sectors[i].Open()) continue;
        const size_t next = (i + 1) % sectors.size();
        if (next != i && !sectors[next].Empty()) {
            first = next;
            result.Wrapped = true;
        }
        break;
    }

    TParser parser(result, data, size);
    for (size_t k = 0; k < sectors.size(); ++k) {
        const TSectorView& s = sectors[(first + k) % sectors.size()];
        if (s.Empty()) {
            if (result.Wrapped) continue;
            break;  // an erased sector ends the log
        }
        ++result.SectorsUsed;
        parser.Sector(s);
    }
    return result;
}

namespace {
// What the user does with a memory the library cannot read: keep it, so the
// layout can be learnt from it.
const std::string ReportAdvice = ": save the memory with `trelvix-tool download --save-memory` and report it";
}  // namespace

std::string UnreadableMemoryReason(const TMtkParseResult& parsed, size_t size) {
    const size_t readable = parsed.Records.size() + parsed.NoFix;
    const size_t records = readable + parsed.Unusable + parsed.BadChecksums;
    if (readable == 0 && (records > 0 || parsed.UnreadBytes > 0))
        return "The logger's memory holds " + std::to_string((size + 1023) / 1024) +
               " KiB in a record layout this library cannot read" + ReportAdvice;
    if (parsed.BadChecksums * 2 > records)
        return std::to_string(parsed.BadChecksums) + " of the " + std::to_string(records) +
               " records in the logger's memory fail their checksum: the memory is damaged, or in a record "
               "layout this library cannot read" + ReportAdvice;
    return {};
}

std::string ImageHeaderReason(const uint8_t* data, size_t size) {
    if (size < SectorHeaderSize)
        return "it must start with a valid sector header, but it is only " + std::to_string(size) + " byte" +
               (size == 1 ? "" : "s") + " long (a header takes " + std::to_string(SectorHeaderSize) + ")";
    bool closed = data[HeaderSeparatorAt] == '*';
    for (size_t i = HeaderSeparatorAt + 2; i < SectorHeaderSize; ++i) closed = closed && data[i] == 0xBB;
    if (!closed)
        return "it must start with a valid sector header, but its first " + std::to_string(SectorHeaderSize) +
               " bytes do not end with the header's separator";
    return {};
}

}  // namespace trelvix::halvo
