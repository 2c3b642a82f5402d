#pragma once
// One Track point: one line of a log file, one row of the track table.
// Numbers are held unboxed with a null mask; the three long texts are held
// only when non-empty, so a million points stay small.
#include "core/app/DateTime.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace trelvix {

enum class TField : uint8_t {
    GPS_DATETIME, LONGITUDE, EW, LATITUDE, NS, ALTITUDE, SPEED, MODE, JOURNEY_INDEX, PATH, FILENAME, RESERVED
};
constexpr int FieldCount = 12;

// A text that costs one pointer when empty.
class TText {
public:
    TText() = default;
    explicit TText(std::string_view s) { Assign(s); }
    TText(const TText& o) { Assign(o.View()); }
    TText(TText&&) noexcept = default;
    TText& operator=(const TText& o) {
        if (this != &o) Assign(o.View());
        return *this;
    }
    TText& operator=(TText&&) noexcept = default;
    TText& operator=(std::string_view s) {
        Assign(s);
        return *this;
    }

    std::string_view View() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    std::string Str() const { return std::string(View()); }
    bool Empty() const { return !text_; }
    bool operator==(const TText& o) const { return View() == o.View(); }

private:
    void Assign(std::string_view s) {
        if (s.empty()) text_.reset();
        else text_ = std::make_unique<std::string>(s);
    }
    std::unique_ptr<std::string> text_;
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

public:
    TText PATH;
    TText FILENAME;
    TText RESERVED;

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

// Null times sort before every time, as an index puts empty keys first; the
// file layer's sort and the track table's order both use this key.
inline double TimeSortKey(const TTrackPoint& p) {
    return p.IsNull(TField::GPS_DATETIME) ? -std::numeric_limits<double>::infinity() : p.GPS_DATETIME;
}

}  // namespace trelvix
