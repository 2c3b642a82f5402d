#pragma once
// One Track point: one line of a log file, one row of the track table.
// Numbers are held unboxed with a null mask; the three long texts are held
// only when one is set, behind one pointer, so a million points stay small.
#include "core/app/DateTime.h"
#include "core/app/NumberFormat.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

enum class TField : uint8_t {
    GPS_DATETIME, LONGITUDE, EW, LATITUDE, NS, ALTITUDE, SPEED, MODE, JOURNEY_INDEX, PATH, FILENAME, RESERVED
};
constexpr int FieldCount = 12;

// The three long texts of a point (PATH, FILENAME, RESERVED) behind one
// pointer, allocated only when one of them is set: most points have none,
// and a million rows are 16 bytes each smaller than with three owners.
class TPointTexts {
public:
    TPointTexts() = default;
    TPointTexts(const TPointTexts& o) : texts_(o.texts_ ? std::make_unique<TAll>(*o.texts_) : nullptr) {}
    TPointTexts(TPointTexts&&) noexcept = default;
    TPointTexts& operator=(const TPointTexts& o) {
        if (this != &o) texts_ = o.texts_ ? std::make_unique<TAll>(*o.texts_) : nullptr;
        return *this;
    }
    TPointTexts& operator=(TPointTexts&&) noexcept = default;

    std::string_view View(size_t i) const { return texts_ ? std::string_view((*texts_)[i]) : std::string_view(); }
    void Assign(size_t i, std::string_view s) {
        if (!texts_) {
            if (s.empty()) return;
            texts_ = std::make_unique<TAll>();
        }
        (*texts_)[i].assign(s);
        if (s.empty() && (*texts_)[0].empty() && (*texts_)[1].empty() && (*texts_)[2].empty()) texts_.reset();
    }

private:
    using TAll = std::array<std::string, 3>;
    std::unique_ptr<TAll> texts_;
};

// One of a point's texts as its field: read with View(), set by assigning.
template <class Texts>
class TTextField {
public:
    TTextField(Texts& texts, size_t index) : texts_(texts), index_(index) {}
    std::string_view View() const { return texts_.View(index_); }
    std::string Str() const { return std::string(View()); }
    bool Empty() const { return View().empty(); }
    const TTextField& operator=(std::string_view s) const {
        texts_.Assign(index_, s);
        return *this;
    }

private:
    Texts& texts_;
    size_t index_;
};

struct TTrackPoint {
    static constexpr int PathLength = 256;  // PATH, FILENAME, RESERVED hold at most this

    TDateTime GPS_DATETIME = 0;
    double LONGITUDE = 0;
    double LATITUDE = 0;
    double SPEED = 0;
    int32_t ALTITUDE = 0;
    int32_t MODE = 0;
    int32_t JOURNEY_INDEX = 0;
    char EW = 0;  // 0 when empty
    char NS = 0;

private:
    uint16_t nulls_ = 0x0FFF;  // a fresh point has every field null; kept here to pack the row

    TPointTexts texts_;

public:
    TTextField<TPointTexts> PATH() { return {texts_, 0}; }
    TTextField<TPointTexts> FILENAME() { return {texts_, 1}; }
    TTextField<TPointTexts> RESERVED() { return {texts_, 2}; }
    TTextField<const TPointTexts> PATH() const { return {texts_, 0}; }
    TTextField<const TPointTexts> FILENAME() const { return {texts_, 1}; }
    TTextField<const TPointTexts> RESERVED() const { return {texts_, 2}; }

    // Numeric fields (and the two letters) may be null.
    bool IsNull(TField f) const { return (nulls_ & Bit(f)) != 0; }
    void SetNull(TField f, bool isNull = true) {
        if (isNull) nulls_ = static_cast<uint16_t>(nulls_ | Bit(f));
        else nulls_ = static_cast<uint16_t>(nulls_ & ~Bit(f));
    }
    void SetAllNull() { nulls_ = 0x0FFF; }

    // Convenience for the common reads: the value, or `fallback` when null.
    TDateTime DateTimeOr(TDateTime fallback) const { return IsNull(TField::GPS_DATETIME) ? fallback : GPS_DATETIME; }

private:
    static uint16_t Bit(TField f) { return static_cast<uint16_t>(1u << static_cast<unsigned>(f)); }
};

// A million rows are most of a log's memory: keep the row at 56 bytes.
static_assert(sizeof(void*) != 8 || sizeof(TTrackPoint) <= 56, "a track point grew");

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
