#pragma once
// One Track point: one line of a log file, one row of the track table.
// Numbers are held unboxed with a null mask; the three long texts are held
// beside the point, only when one is set, so a million points stay small.
#include "core/app/DateTime.h"
#include "core/app/NumberFormat.h"
#include "core/track/TPointTexts.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

enum class TField : uint8_t {
    GPS_DATETIME, LONGITUDE, EW, LATITUDE, NS, ALTITUDE, SPEED, MODE, JOURNEY_INDEX, PATH, FILENAME, RESERVED
};
constexpr int FieldCount = 12;

// One of a point's texts as its field: read with View(), set by assigning.
template <class Point>
class TTextField {
public:
    TTextField(Point& point, size_t index) : point_(point), index_(index) {}
    std::string_view View() const { return point_.TextView(index_); }
    std::string Str() const { return std::string(View()); }
    bool Empty() const { return View().empty(); }
    const TTextField& operator=(std::string_view s) const {
        point_.AssignText(index_, s);
        return *this;
    }

private:
    Point& point_;
    size_t index_;
};

// The values of a point, copied as they are.
struct TPointValues {
    TDateTime GPS_DATETIME = 0;
    double LONGITUDE = 0;
    double LATITUDE = 0;
    double SPEED = 0;
    int32_t ALTITUDE = 0;
    int32_t MODE = 0;
    int32_t JOURNEY_INDEX = 0;
    char EW = 0;  // 0 when empty
    char NS = 0;

protected:
    // Bits 0 to 11: the fields that are null (a fresh point has every field
    // null); bit 15: the point holds texts in TPointTexts. Kept here to pack the row.
    static constexpr uint16_t AllNull = 0x0FFF;
    static constexpr uint16_t TextsHeld = 0x8000;
    uint16_t nulls_ = AllNull;
};

// The three long texts (PATH, FILENAME, RESERVED) are kept beside the point
// (TPointTexts) and go with its copies and moves: most points have none.
class TTrackPoint : public TPointValues {
public:
    static constexpr int PathLength = 256;  // PATH, FILENAME, RESERVED hold at most this

    TTrackPoint() = default;
    TTrackPoint(const TTrackPoint& o) : TPointValues(o) {
        if (HoldsTexts()) TPointTexts::Copy(&o, this);
    }
    TTrackPoint(TTrackPoint&& o) noexcept : TPointValues(o) {
        if (HoldsTexts()) TakeTexts(o);
    }
    TTrackPoint& operator=(const TTrackPoint& o) {
        if (this == &o) return *this;
        if (o.HoldsTexts()) TPointTexts::Copy(&o, this);  // first: a failure leaves this point as it was
        else if (HoldsTexts()) TPointTexts::Erase(this);
        TPointValues::operator=(o);
        return *this;
    }
    TTrackPoint& operator=(TTrackPoint&& o) noexcept {
        if (this == &o) return *this;
        if (HoldsTexts()) TPointTexts::Erase(this);
        TPointValues::operator=(o);
        if (HoldsTexts()) TakeTexts(o);
        return *this;
    }
    ~TTrackPoint() {
        if (HoldsTexts()) TPointTexts::Erase(this);
    }

    TTextField<TTrackPoint> PATH() { return {*this, 0}; }
    TTextField<TTrackPoint> FILENAME() { return {*this, 1}; }
    TTextField<TTrackPoint> RESERVED() { return {*this, 2}; }
    TTextField<const TTrackPoint> PATH() const { return {*this, 0}; }
    TTextField<const TTrackPoint> FILENAME() const { return {*this, 1}; }
    TTextField<const TTrackPoint> RESERVED() const { return {*this, 2}; }

    // Numeric fields (and the two letters) may be null.
    bool IsNull(TField f) const { return (nulls_ & Bit(f)) != 0; }
    void SetNull(TField f, bool isNull = true) {
        if (isNull) nulls_ = static_cast<uint16_t>(nulls_ | Bit(f));
        else nulls_ = static_cast<uint16_t>(nulls_ & ~Bit(f));
    }
    void SetAllNull() { nulls_ = static_cast<uint16_t>(nulls_ | AllNull); }

    // Convenience for the common reads: the value, or `fallback` when null.
    TDateTime DateTimeOr(TDateTime fallback) const { return IsNull(TField::GPS_DATETIME) ? fallback : GPS_DATETIME; }

    // The texts by number (0 PATH, 1 FILENAME, 2 RESERVED); what the fields above use.
    std::string_view TextView(size_t i) const {
        return HoldsTexts() ? TPointTexts::View(this, i) : std::string_view();
    }
    void AssignText(size_t i, std::string_view s) {
        if (!HoldsTexts() && s.empty()) return;
        if (TPointTexts::Assign(this, i, s)) nulls_ = static_cast<uint16_t>(nulls_ | TextsHeld);
        else nulls_ = static_cast<uint16_t>(nulls_ & ~TextsHeld);
    }
    bool HoldsTexts() const { return (nulls_ & TextsHeld) != 0; }

private:
    static uint16_t Bit(TField f) { return static_cast<uint16_t>(1u << static_cast<unsigned>(f)); }
    // This point has just taken o's values, with its mark of held texts.
    void TakeTexts(TTrackPoint& o) noexcept {
        TPointTexts::Move(&o, this);
        o.nulls_ = static_cast<uint16_t>(o.nulls_ & ~TextsHeld);
    }
};

// A million rows are most of a log's memory: keep the row at 48 bytes.
static_assert(sizeof(TTrackPoint) <= 48, "a track point grew");

// Null times sort before every time, as an index puts empty keys first; the
// file layer's sort and the track table's order both use this key.
inline double TimeSortKey(const TTrackPoint& p) {
    return p.IsNull(TField::GPS_DATETIME) ? -std::numeric_limits<double>::infinity() : p.GPS_DATETIME;
}

// SPEED as the nearest whole number, halves to the even neighbour: how the
// filter, the statistics, the charts and the KMZ read a speed (the logger
// writes fractions). Empty when SPEED is null.
inline std::optional<double> RoundedSpeed(const TTrackPoint& p) {
    if (p.IsNull(TField::SPEED)) return std::nullopt;
    return RoundHalfEven(p.SPEED);
}

}  // namespace trelvix
