#pragma once
// From logger records to Track points: the measurement unit, the time
// offset, journeys and modes. Speeds are written with at most two decimals.
//
// Journeys: the first point opens journey 1; a log-start marker, or a gap of
// more than JourneyGapSeconds between two records in the order the logger
// wrote them (either way in time), opens the next one.
// Modes: a button-press record is a landmark (MODE -1); every other point
// gets DefaultMode, the first mode ("General").
#include "core/track/TTrackPoint.h"
#include "halvo/log/MtkMemoryParser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trelvix::halvo {

constexpr int64_t JourneyGapSeconds = 30 * 60;
constexpr int32_t DefaultMode = 1;
constexpr int32_t LandmarkMode = -1;

struct TTrackOptions {
    int Unit = 0;            // 0 metric, 1 imperial (mi/h, ft), 2 nautical (knots, ft)
    double HoursOffset = 0;  // added to the logger's UTC
};

std::vector<TTrackPoint> MtkTrackPoints(const std::vector<TMtkRecord>& records, const TTrackOptions& options);

// The log file's text: one line per point, twelve fields, CR LF.
std::string NavText(const std::vector<TTrackPoint>& points);

// The logger's UTC (seconds since 1970) plus an offset, as a log date-time.
TDateTime LoggerTime(int64_t utc, double hoursOffset);

}  // namespace trelvix::halvo
