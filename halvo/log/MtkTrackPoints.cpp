#include "halvo/log/MtkTrackPoints.h"

#include "core/app/MeasureUnit.h"
#include "core/app/NumberFormat.h"
#include "core/track/FieldText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trelvix::halvo {
namespace {

// At most two decimals, halves to even: a logger measures no finer, and a
// converted speed (10 km/h is 6.21371192237334 mi/h) would otherwise carry
// digits of the conversion into the grid and every export.
double Speed(double kmh, TMeasureUnit unit) {
    const double value = kmh / KmPerUnit(unit);
    return static_cast<double>(RoundHalfEvenTo(value, 2));
}

int32_t Altitude(double metres, TMeasureUnit unit) {
    const double value = unit == TMeasureUnit::Metric ? metres : metres / MetresPerFoot;
    return static_cast<int32_t>(RoundHalfEven(value));
}

// The float as the logger stored it, with no binary tail beyond its own
// precision: 25.3f becomes 25.3, not 25.299999237060547.
double Shortest(float value) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return std::strtod(text, nullptr);
}

}  // namespace

std::vector<TTrackPoint> MtkTrackPoints(const std::vector<TMtkRecord>& records, const TTrackOptions& options,
                                        TJourneyOffsets* offsets) {
    std::vector<TTrackPoint> points;
    points.reserve(records.size());
    if (offsets) *offsets = TJourneyOffsets(options.Zone);
    int32_t journey = 0;
    int32_t offset = 0;
    int64_t previous = 0;
    for (const TMtkRecord& r : records) {
        if (journey == 0 || r.LogStart || std::llabs(r.Utc - previous) > JourneyGapSeconds) {
            ++journey;
            offset = options.Zone.OffsetAt(r.Utc);
            if (offsets) offsets->Set(journey, offset);
        }
        previous = r.Utc;
        TTrackPoint p;
        p.SetAllNull();
        p.GPS_DATETIME = LocalDateTime(r.Utc, offset);
        // A position kept as floats is written as the float says it, like the height.
        const double latitude = r.FloatPosition ? Shortest(static_cast<float>(r.Latitude)) : r.Latitude;
        const double longitude = r.FloatPosition ? Shortest(static_cast<float>(r.Longitude)) : r.Longitude;
        p.LONGITUDE = std::fabs(longitude);
        p.EW = longitude < 0 ? 'W' : 'E';
        p.LATITUDE = std::fabs(latitude);
        p.NS = latitude < 0 ? 'S' : 'N';
        for (TField f : {TField::GPS_DATETIME, TField::LONGITUDE, TField::EW, TField::LATITUDE, TField::NS,
                         TField::MODE, TField::JOURNEY_INDEX})
            p.SetNull(f, false);
        if (r.HasHeight) {
            p.ALTITUDE = Altitude(Shortest(r.Height), options.Unit);
            p.SetNull(TField::ALTITUDE, false);
        }
        if (r.HasSpeed) {
            p.SPEED = Speed(Shortest(r.Speed), options.Unit);
            p.SetNull(TField::SPEED, false);
        }
        p.MODE = r.IsButton() ? LandmarkMode : DefaultMode;
        p.JOURNEY_INDEX = journey;
        points.push_back(std::move(p));
    }
    return points;
}

std::string NavText(const std::vector<TTrackPoint>& points) {
    std::string out;
    out.reserve(points.size() * 80);
    for (const TTrackPoint& p : points) {
        for (int f = 0; f < FieldCount; ++f) {
            if (f) out.push_back(',');
            AppendFieldText(out, p, static_cast<TField>(f));
        }
        out.append("\r\n");
    }
    return out;
}

}  // namespace trelvix::halvo
