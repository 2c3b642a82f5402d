#pragma once
// From logger records to Track points: the measurement unit, the time
// zone, journeys and modes. Speeds are written with at most two decimals.
//
// Journeys: the first point opens journey 1; a log-start marker, or a gap of
// more than JourneyGapSeconds between two records in the order the logger
// wrote them (either way in time), opens the next one.
// Times: the logger's UTC made local by the zone; each journey keeps the
// offset of its first point, so its times never step back at the autumn
// change, and the offsets are handed out for the log's sidecar.
// Modes: a button-press record is a landmark (MODE -1); every other point
// gets DefaultMode, the first mode ("General").
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"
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
    TMeasureUnit Unit = TMeasureUnit::Metric;  // imperial: mi/h and ft; nautical: knots and ft
    TTimeZone Zone;          // UTC unless given
};

// `offsets`, when given, receives the zone and each journey's offset.
std::vector<TTrackPoint> MtkTrackPoints(const std::vector<TMtkRecord>& records, const TTrackOptions& options,
                                        TJourneyOffsets* offsets = nullptr);

// The log file's text: one line per point, twelve fields, CR LF.
std::string NavText(const std::vector<TTrackPoint>& points);

}  // namespace trelvix::halvo
