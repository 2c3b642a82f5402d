#pragma once
// The unit of distances, heights and speeds. The settings, the download
// parameters dialog, trelvix-tool's --unit and the logger call know it by a
// number (0 metric, 1 imperial, 2 nautical); a number becomes a unit once,
// where it enters (MeasureUnitOf), and past that point is one of the three.
#include <cstdint>
#include <optional>

namespace trelvix {

enum class TMeasureUnit : int32_t { Metric = 0, Imperial = 1, Nautical = 2 };

inline constexpr TMeasureUnit MeasureUnits[] = {TMeasureUnit::Metric, TMeasureUnit::Imperial, TMeasureUnit::Nautical};

// The unit a stored or typed number names; nullopt for any other number.
constexpr std::optional<TMeasureUnit> MeasureUnitOf(int64_t number) {
    if (number < 0 || number > 2) return std::nullopt;
    return static_cast<TMeasureUnit>(number);
}

// The number the settings, the dialog and the logger call know the unit by.
constexpr int32_t MeasureUnitNumber(TMeasureUnit unit) { return static_cast<int32_t>(unit); }

// The factors between units, each written here once. The mile is kept in
// long double for the geodesic distance's extended sums; its double is the
// same decimal rounded once, so every other reader sees the literal's value.
inline constexpr long double KmPerMileExtended = 1.609344L;
inline constexpr double KmPerMile = static_cast<double>(KmPerMileExtended);
inline constexpr double KmPerNauticalMile = 1.852;
inline constexpr double MetresPerKm = 1000.0;
inline constexpr double MetresPerMile = KmPerMile * MetresPerKm;
inline constexpr double MetresPerNauticalMile = KmPerNauticalMile * MetresPerKm;
inline constexpr double MetresPerFoot = 0.3048;
inline constexpr double SecondsPerHour = 3600.0;
// km/h in one m/s.
inline constexpr double KmhPerMetresPerSecond = 3.6;
// m/s in one km/h, one mile an hour, one knot.
inline constexpr double MetresPerSecondPerKmh = MetresPerKm / SecondsPerHour;
inline constexpr double MetresPerSecondPerMph = MetresPerMile / SecondsPerHour;
inline constexpr double MetresPerSecondPerKnot = MetresPerNauticalMile / SecondsPerHour;
// The journey statistics' nautical miles in a mile: their own rounded factor
// (a mile is 0.86898 nautical miles), kept so their totals read as they always have.
inline constexpr long double StatisticsNauticalPerMile = 0.8684L;

// Kilometres in one unit of distance: a kilometre, a mile, a nautical mile.
constexpr double KmPerUnit(TMeasureUnit unit) {
    return unit == TMeasureUnit::Imperial ? KmPerMile : unit == TMeasureUnit::Nautical ? KmPerNauticalMile : 1.0;
}

}  // namespace trelvix
