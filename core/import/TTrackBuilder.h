#pragma once
// Turns what a track file reader finds into the log's track points: each
// track segment a journey (numbered from 1 in file order), mode 1, waypoints
// landmarks (MODE -1) in the journey their time falls in, times moved from
// UTC to local by the time-zone setting, speed and altitude in the display
// unit, a speed the file lacks found from the distance and time between
// points. What cannot become a point is counted by reason, with the first
// line it was met on, for the message that says what was skipped.
//
// The readers (GPX, KML, NMEA, CSV) feed it as they stream, so a million
// points cost the rows alone; it never sees the file.
#include "core/app/MeasureUnit.h"
#include "core/import/TrackTime.h"
#include "core/track/TTrackPoint.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace trelvix {

// Distance between two signed positions in the unit's long measure (km,
// miles, nautical miles): the journey statistics' own, handed in from above.
using TDistanceFunction = long double (*)(TMeasureUnit mesureUnit, long double latitude1, long double longitude1,
                                          long double latitude2, long double longitude2);

struct TImportOptions {
    int32_t TimeZoneHours = 0;  // TimeZoneDifferent: local time minus UTC
    TMeasureUnit MesureUnit = TMeasureUnit::Metric;
    TDistanceFunction Distance = nullptr;  // without it a speed the file lacks stays empty
};

// One position as a file gives it.
struct TImportPoint {
    static constexpr double None = std::numeric_limits<double>::quiet_NaN();
    TSeconds Time = 0;       // UTC (our own exports: the log's stored time)
    double Latitude = 0;     // signed degrees, north and east positive
    double Longitude = 0;
    double Elevation = None; // metres (our own exports: the log's unit)
    double Speed = None;     // metres a second (our own exports: the log's unit)
};

// Why something in a file did not become a point.
enum class TSkip : uint8_t {
    NoTime,            // a point without a time
    BadTime,           // a point whose time cannot be read
    PointBefore1900,   // a point dated outside the log's years
    PointAfter3999,
    WaypointBefore1900,
    WaypointAfter3999,
    BadPosition,       // a point without a readable position
    WaypointNoTime,    // a waypoint or placemark without a time
    PathWithoutTimes,  // a KML path point (LineString): positions only
    TimeWithoutPosition,  // a KML track time with no position beside it
    BadChecksum,       // an NMEA line whose checksum does not match
    VoidFix,           // an NMEA fix the receiver marked void
    UndatedFix,        // an NMEA GGA fix with no date before it (no RMC or ZDA)
    UnreadableLine,    // a line that is no sentence or row of the file's form
    LongLine,          // a line too long to read whole
    Count
};

struct TImportedTrack {
    // The track points in file order, then the landmarks by time.
    std::vector<TTrackPoint> Rows;
    // The rows by time (stable), when the file's points came in time order;
    // empty when they did not and the table must sort them.
    std::vector<uint32_t> Order;
    bool Sorted = false;  // the file's points were not in time order
    int32_t Journeys = 0;
    size_t Landmarks = 0;
    // What was skipped, one text naming the file, the counts and first lines.
    std::vector<std::string> Warnings;
};

class TTrackBuilder {
public:
    explicit TTrackBuilder(const TImportOptions& options) : options_(options) {}
    const TImportOptions& Options() const { return options_; }

    // The file is one of our own exports: its times are the log's as stored
    // and its speeds and altitudes in the log's unit. Before the first point.
    void SetNative() { native_ = true; }
    bool Native() const { return native_; }
    // The points after this form a new journey (one is begun only when a
    // point arrives, so empty segments take no number).
    void BeginSegment() {
        segmentOpen_ = false;
        ++segmentStarts_;
    }
    // A builder reading the rest of a file from inside a segment: the points
    // from here on go on with the segment another builder has open (Append),
    // until a segment begins.
    void MarkSeam() { seamStarts_ = segmentStarts_; }
    // `line`: where the point stands in the file, for a skip's message.
    void AddTrackPoint(const TImportPoint& point, uint64_t line);
    void AddLandmark(const TImportPoint& point, uint64_t line);
    void Skip(TSkip reason, uint64_t line, uint64_t count = 1);
    // A point (or a waypoint) whose time did not read: dated outside the
    // log's years when its text's year says so (YearOutsideLogYears), else
    // unreadable.
    void SkipBadTime(int yearOutside, uint64_t line, bool waypoint);
    // A reader that met a fault it cannot read past: the message (naming the
    // line) is kept, and Finish either opens the points before it or fails.
    void BreakOff(std::string message) { breakOff_ = std::move(message); }
    size_t PointCount() const { return rows_.size() + landmarks_.size(); }
    size_t TrackPointCount() const { return rows_.size(); }
    uint64_t Skipped(TSkip reason) const { return skips_[static_cast<size_t>(reason)].Count; }
    // Room for the file's points, estimated from the share read so far.
    void ReserveFor(uint64_t fileSize, uint64_t bytesRead);
    // Takes over what `later` built from the rest of the same file, read
    // apart from a point inside a track segment on (its line 1 being line
    // 1 + lineOffset here; MarkSeam there): points before its first segment
    // go on with the open one, and the points are as one builder would have
    // made them.
    void Append(TTrackBuilder&& later, uint64_t lineOffset);
    // Drops landmarks at the time and place of a track point: KML writers
    // often mark every track point with a placemark of its own.
    void DropTrackMarkers() { dropMarkers_ = true; }
    // `count` track points took times spread evenly over a span the file
    // gives for all of them: Finish says so, once.
    void SpreadTimes(uint64_t count) { spreadTimes_ += count; }

    // The points found. A file that gave none throws ETrelvixError naming the
    // file and what was found instead.
    TImportedTrack Finish(const std::filesystem::path& file);

private:
    struct TSkipCount {
        uint64_t Count = 0;
        uint64_t FirstLine = 0;
    };
    struct TJourneySpan {
        TSeconds First, Last;
        int32_t Journey;
    };

    TSeconds LocalTime(TSeconds utc) const;
    TTrackPoint MakePoint(const TImportPoint& p, int32_t mode, int32_t journey) const;
    void SetSpeed(TTrackPoint& row, const TImportPoint& p, bool first);
    double SpeedInUnit(double metresPerSecond) const;
    double StepSpeed(const TImportPoint& from, const TImportPoint& to) const;
    void MatchLandmarks(TImportedTrack& track);
    void DropMarkers();
    std::string SkipText(const std::filesystem::path& file) const;

    TImportOptions options_;
    bool native_ = false;
    bool dropMarkers_ = false;
    bool segmentOpen_ = false;
    std::vector<TTrackPoint> rows_;
    std::vector<TImportPoint> landmarks_;
    std::vector<TJourneySpan> journeys_;
    TImportPoint previous_;          // the segment's last point, for the speed of the next
    TImportPoint firstPoint_;        // the first track point, and whether the file gave its speed
    bool firstHadSpeed_ = true;
    uint64_t segmentStarts_ = 0;     // BeginSegment calls so far
    uint64_t firstPointStarts_ = 0;  // ... when the first track point came
    uint64_t seamStarts_ = UINT64_MAX;  // ... at MarkSeam
    size_t waitingSpeed_ = SIZE_MAX;  // a segment's first row whose speed the second gives
    size_t firstCarried_ = 0;         // rows after the first that took its speed over a shared second
    bool inOrder_ = true;
    TSeconds lastTime_ = 0;
    bool reserved_ = false;
    std::array<TSkipCount, static_cast<size_t>(TSkip::Count)> skips_{};
    std::string breakOff_;
    uint64_t spreadTimes_ = 0;
};

}  // namespace trelvix
