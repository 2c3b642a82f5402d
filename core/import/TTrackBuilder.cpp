/*
 * Turns an importer's points into log table rows. AddTrackPoint dates each point by its journey's
 * offset and opens a journey when no segment is open. It also converts altitude and speed to the
 * log's unit and notes whether local times stay in order. AddLandmark holds landmarks back, and
 * Skip counts refused input with the first line of each reason. Missing speeds come from the
 * distance to the previous point, a segment's first row waiting for the step to its second. Append
 * joins a builder that read a later part of the input, renumbering its journeys and re-dating one
 * that runs across the seam. Finish matches landmarks to journeys and returns the rows with
 * offsets, order and warnings, or throws when nothing was kept.
 */
#include "core/import/TTrackBuilder.h"

#include "core/app/NumberFormat.h"
#include "core/app/FileNameText.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <new>
#include <numeric>

namespace trelvix {

namespace {

// The device library's own conversions, so an imported log reads like a download.
constexpr double KmPerMile = 1.609344;
constexpr double KmPerNauticalMile = 1.852;
constexpr double MetresPerFoot = 0.3048;
constexpr int32_t GeneralMode = 1;
constexpr int32_t LandmarkMode = -1;

struct TSkipWords {
    const char* One;
    const char* Many;
};

// Indexed by TSkip, so the entries follow the enumerators' order; the static_assert checks only
// their number.
constexpr TSkipWords SkipWords[] = {
    {"point without a time", "points without a time"},
    {"point whose time cannot be read", "points whose time cannot be read"},
    {"point dated before 1900", "points dated before 1900"},
    {"point dated after 3999", "points dated after 3999"},
    {"waypoint dated before 1900", "waypoints dated before 1900"},
    {"waypoint dated after 3999", "waypoints dated after 3999"},
    {"point without a readable position", "points without a readable position"},
    {"waypoint without a time", "waypoints without a time"},
    {"LineString point without a time", "LineString points without a time"},
    {"track time without a position", "track times without a position"},
    {"line with a bad checksum", "lines with a bad checksum"},
    {"fix marked void by the receiver", "fixes marked void by the receiver"},
    {"GGA fix but no date (no RMC or ZDA)", "GGA fixes but no date (no RMC or ZDA)"},
    {"unreadable line", "unreadable lines"},
    {"line too long to read (over 64 KiB)", "lines too long to read (over 64 KiB)"},
};
static_assert(std::size(SkipWords) == static_cast<size_t>(TSkip::Count));

// Half to even at the second decimal: 0.125 gives 12.5, then 12, then 0.12.
double TwoDecimals(double value) { return RoundHalfEven(value * 100.0) / 100.0; }

// The skip for a time outside the log's years.
TSkip OutsideLogYears(TSeconds local, bool waypoint) {
    const bool before = BeforeLogYears(local);
    if (waypoint) return before ? TSkip::WaypointBefore1900 : TSkip::WaypointAfter3999;
    return before ? TSkip::PointBefore1900 : TSkip::PointAfter3999;
}

bool Readable(const TImportPoint& p) {
    // NaN, infinities and coordinates past ±90 latitude or ±180 longitude are refused.
    return std::isfinite(p.Latitude) && std::isfinite(p.Longitude) && std::fabs(p.Latitude) <= 90.0 &&
           std::fabs(p.Longitude) <= 180.0;
}

}  // namespace

int32_t TTrackBuilder::OffsetAt(TSeconds utc) const {
    // utc counts from the table's day zero; 25569 days move it to the Unix epoch for the zone.
    // Native imports take no offset.
    constexpr TSeconds DayZeroToUnix = 25569LL * SecondsPerDayWhole;
    return native_ ? 0 : options_.Zone.OffsetAt(utc - DayZeroToUnix);
}

TTrackPoint TTrackBuilder::MakePoint(const TImportPoint& p, int32_t mode, int32_t journey, int32_t offset) const {
    TTrackPoint row;
    // Rows hold local time: the point's UTC plus the journey's offset.
    row.GPS_DATETIME = SecondsToDateTime(p.Time + offset);
    // The sign goes into EW and NS; signbit sends -0.0 to W or S as well.
    row.LONGITUDE = std::fabs(p.Longitude);
    row.EW = std::signbit(p.Longitude) ? 'W' : 'E';
    row.LATITUDE = std::fabs(p.Latitude);
    row.NS = std::signbit(p.Latitude) ? 'S' : 'N';
    for (TField f : {TField::GPS_DATETIME, TField::LONGITUDE, TField::EW, TField::LATITUDE, TField::NS,
                     TField::MODE, TField::JOURNEY_INDEX})
        row.SetNull(f, false);
    // Metres, or feet for any other unit unless native: 100 m becomes 328.08, rounded to 328. A
    // value past 32 bits leaves the altitude null.
    if (std::isfinite(p.Elevation)) {
        const double value = RoundHalfEven(native_ || options_.MesureUnit == TMeasureUnit::Metric ? p.Elevation
                                                                                : p.Elevation / MetresPerFoot);
        if (std::fabs(value) <= std::numeric_limits<int32_t>::max()) {
            row.ALTITUDE = static_cast<int32_t>(value);
            row.SetNull(TField::ALTITUDE, false);
        }
    }
    row.MODE = mode;
    row.JOURNEY_INDEX = journey;
    return row;
}

double TTrackBuilder::SpeedInUnit(double metresPerSecond) const {
    if (native_) return metresPerSecond;
    // Through km/h: 10 m/s is 36 km/h, 22.37 in miles, 19.44 in nautical miles.
    const double kmh = metresPerSecond * 3.6;
    if (options_.MesureUnit == TMeasureUnit::Imperial) return TwoDecimals(kmh / KmPerMile);
    if (options_.MesureUnit == TMeasureUnit::Nautical) return TwoDecimals(kmh / KmPerNauticalMile);
    return TwoDecimals(kmh);
}

// The speed from `from` to `to` in the unit's long measure an hour; NaN when
// the two share a second (the speed before them stands).
double TTrackBuilder::StepSpeed(const TImportPoint& from, const TImportPoint& to) const {
    // Absolute, so a point dated before the previous one still gives a positive speed.
    const TSeconds seconds = to.Time > from.Time ? to.Time - from.Time : from.Time - to.Time;
    if (seconds == 0) return TImportPoint::None;
    if (from.Latitude == to.Latitude && from.Longitude == to.Longitude) return 0.0;
    const long double distance =
        options_.Distance(options_.MesureUnit, from.Latitude, from.Longitude, to.Latitude, to.Longitude);
    if (!std::isfinite(static_cast<double>(distance))) return 0.0;
    // The distance per second times 3600: 0.5 of the unit's measure in 60 s gives 30.
    return TwoDecimals(static_cast<double>(distance * 3600.0L / static_cast<long double>(seconds)));
}

void TTrackBuilder::SetSpeed(TTrackPoint& row, const TImportPoint& p, bool first) {
    double speed = TImportPoint::None;
    // A speed from the file wins; without one, speeds are derived only when options_.Distance is
    // set, else the row's speed stays null.
    if (std::isfinite(p.Speed)) {
        speed = SpeedInUnit(p.Speed);
    } else if (options_.Distance && first) {
        // A segment's first point moves as fast as it does to the second.
        speed = 0.0;
        // rows_.size() is the index this row takes once pushed; it holds 0 until the step to the
        // next point is known.
        waitingSpeed_ = rows_.size();
    } else if (options_.Distance) {
        speed = StepSpeed(previous_, p);
        if (!std::isfinite(speed)) {
            // Two points in one second share the speed of the row before, or 0 when it has none.
            speed = rows_.back().IsNull(TField::SPEED) ? 0.0 : rows_.back().SPEED;
            // Still the first row's speed: a builder joined after another gets it from the seam.
            if (rows_.size() == 1 + firstCarried_) ++firstCarried_;
        }
        // The segment's first row gets the speed of the step to its second point.
        if (waitingSpeed_ != SIZE_MAX) rows_[waitingSpeed_].SPEED = speed;
    }
    // Only a segment's second point fills the waiting row; if that point brings its own speed, the
    // first row keeps 0.
    if (!first) waitingSpeed_ = SIZE_MAX;
    if (std::isfinite(speed)) {
        row.SPEED = speed;
        row.SetNull(TField::SPEED, false);
    }
}

void TTrackBuilder::AddTrackPoint(const TImportPoint& p, uint64_t line) {
    // A refused point neither opens a journey nor becomes previous_.
    if (!Readable(p)) return Skip(TSkip::BadPosition, line);
    const bool first = !segmentOpen_;
    // A journey keeps its first point's offset: its times never step back.
    const int32_t offset = first ? OffsetAt(p.Time) : journeyOffsets_.back();
    const TSeconds local = p.Time + offset;
    // Checked before a journey opens, so an out-of-range first point leaves the segment closed for
    // the next point.
    if (!InLogYears(local)) return Skip(OutsideLogYears(local, false), line);
    if (first) {
        // Journeys are numbered from 1 in opening order; the span starts at this point's local
        // time.
        journeys_.push_back({local, local, static_cast<int32_t>(journeys_.size() + 1)});
        journeyOffsets_.push_back(offset);
        segmentOpen_ = true;
        waitingSpeed_ = SIZE_MAX;
    }
    TJourneySpan& span = journeys_.back();
    span.First = std::min(span.First, local);
    span.Last = std::max(span.Last, local);
    // One step back in local time marks the rows unsorted, which leaves Finish's Order empty.
    if (!rows_.empty() && local < lastTime_) inOrder_ = false;
    lastTime_ = local;

    TTrackPoint row = MakePoint(p, GeneralMode, span.Journey, offset);
    SetSpeed(row, p, first);
    if (rows_.empty()) {
        // What Append needs to redo this builder's first row across a seam.
        firstPoint_ = p;
        firstHadSpeed_ = std::isfinite(p.Speed);
        firstPointStarts_ = segmentStarts_;
    }
    // The table numbers its rows in 32 bits.
    if (rows_.size() + landmarks_.size() >= std::numeric_limits<uint32_t>::max() - 1) throw std::bad_alloc();
    rows_.push_back(std::move(row));
    previous_ = p;
}

void TTrackBuilder::AddLandmark(const TImportPoint& p, uint64_t line) {
    if (!Readable(p)) return Skip(TSkip::BadPosition, line);
    // Kept as points: rows, journeys and offsets are given to them in MatchLandmarks.
    if (!InLogYears(LocalTime(p.Time))) return Skip(OutsideLogYears(LocalTime(p.Time), true), line);
    if (rows_.size() + landmarks_.size() >= std::numeric_limits<uint32_t>::max() - 1) throw std::bad_alloc();
    landmarks_.push_back(p);
}

void TTrackBuilder::Skip(TSkip reason, uint64_t line, uint64_t count) {
    TSkipCount& skip = skips_[static_cast<size_t>(reason)];
    if (skip.Count == 0 || (line && !skip.FirstLine)) skip.FirstLine = line;
    skip.Count += count;
}

void TTrackBuilder::SkipBadTime(int outside, uint64_t line, bool waypoint) {
    // outside is 0 for an unreadable time, negative before the log years and positive after them.
    if (outside == 0) return Skip(TSkip::BadTime, line);
    if (waypoint) return Skip(outside < 0 ? TSkip::WaypointBefore1900 : TSkip::WaypointAfter3999, line);
    Skip(outside < 0 ? TSkip::PointBefore1900 : TSkip::PointAfter3999, line);
}

void TTrackBuilder::Append(TTrackBuilder&& later, uint64_t lineOffset) {
    // `later` began inside this builder's last segment: its first journey is
    // that one when it is open (it has points) and no segment began in
    // `later` before its first point, else the next.
    const bool continues =
        segmentOpen_ && !later.journeys_.empty() && later.firstPointStarts_ == later.seamStarts_;
    // E.g. with 3 journeys here and 2 in `later`: when its first continues this one's last, they
    // become 3 and 4, else 4 and 5.
    const auto shift = static_cast<int32_t>(journeys_.size()) - (continues ? 1 : 0);
    const size_t start = rows_.size();
    // Runs before the rows move, so the continued journey's rows are dated with this builder's
    // offset.
    if (continues) later.KeepOffsetOfFirstJourney(journeyOffsets_.back());
    // A continued journey keeps this builder's offset; only later's new journeys add one.
    journeyOffsets_.insert(journeyOffsets_.end(), later.journeyOffsets_.begin() + (continues ? 1 : 0),
                           later.journeyOffsets_.end());
    if (!later.rows_.empty()) {
        const TSeconds laterFirst = DateTimeToSeconds(later.rows_.front().GPS_DATETIME);
        // In order only when both halves are, and later's first row is not earlier than this
        // builder's last.
        inOrder_ = inOrder_ && later.inOrder_ && (rows_.empty() || !(laterFirst < lastTime_));
        lastTime_ = later.lastTime_;
    }
    for (TJourneySpan& span : later.journeys_) span.Journey += shift;
    auto spans = later.journeys_.begin();
    if (continues) {
        journeys_.back().First = std::min(journeys_.back().First, spans->First);
        journeys_.back().Last = std::max(journeys_.back().Last, spans->Last);
        ++spans;
    }
    journeys_.insert(journeys_.end(), spans, later.journeys_.end());
    for (TTrackPoint& row : later.rows_) {
        row.JOURNEY_INDEX += shift;
        rows_.push_back(std::move(row));
    }
    // The step across the seam: `later` took its first point for a segment's first.
    if (continues && start < rows_.size() && !later.firstHadSpeed_ && options_.Distance) {
        double speed = StepSpeed(previous_, later.firstPoint_);
        if (!std::isfinite(speed)) speed = rows_[start - 1].IsNull(TField::SPEED) ? 0.0 : rows_[start - 1].SPEED;
        // The first row and those after it in the same second, as one pass gives them.
        for (size_t i = 0; i <= later.firstCarried_; ++i) rows_[start + i].SPEED = speed;
        // A single-point segment at this builder's end still waits, and takes the same speed.
        if (waitingSpeed_ != SIZE_MAX) rows_[waitingSpeed_].SPEED = speed;
        // Its first row waits for no other now: one pass had it inside the segment.
        if (later.waitingSpeed_ == 0) later.waitingSpeed_ = SIZE_MAX;
    }
    if (!later.rows_.empty()) {
        previous_ = later.previous_;
        waitingSpeed_ = later.waitingSpeed_ == SIZE_MAX ? SIZE_MAX : later.waitingSpeed_ + start;
        segmentOpen_ = later.segmentOpen_;
    }
    landmarks_.insert(landmarks_.end(), later.landmarks_.begin(), later.landmarks_.end());
    for (size_t i = 0; i < skips_.size(); ++i) {
        const TSkipCount& skip = later.skips_[i];
        if (skip.Count == 0) continue;
        if (skips_[i].Count == 0 || !skips_[i].FirstLine) skips_[i].FirstLine = skip.FirstLine ? skip.FirstLine + lineOffset : 0;
        skips_[i].Count += skip.Count;
    }
    if (breakOff_.empty()) breakOff_ = std::move(later.breakOff_);
    spreadTimes_ += later.spreadTimes_;
}

void TTrackBuilder::KeepOffsetOfFirstJourney(int32_t offset) {
    // The second half met the journey at its seam point, whose offset may
    // differ from the one the journey began with (a change inside it).
    const TSeconds delta = offset - journeyOffsets_.front();
    // E.g. later's first journey dated at +7200 and this builder's at +3600: delta is -3600,
    // moving its span and rows an hour back.
    if (delta == 0) return;
    journeyOffsets_.front() = offset;
    journeys_.front().First += delta;
    journeys_.front().Last += delta;
    bool last = true;
    for (TTrackPoint& row : rows_) {
        // Only that journey's rows move; `last` ends telling whether the final row is one of them,
        // and so whether lastTime_ moves.
        last = row.JOURNEY_INDEX == journeys_.front().Journey;
        if (last) row.GPS_DATETIME = SecondsToDateTime(DateTimeToSeconds(row.GPS_DATETIME) + delta);
    }
    if (last) lastTime_ += delta;
}

void TTrackBuilder::ReserveFor(uint64_t fileSize, uint64_t bytesRead) {
    // Once, from the first block that held a few points: a vector that grew
    // by doubling to a million rows would hold up to twice their memory.
    if (reserved_ || rows_.size() < 64 || bytesRead == 0 || bytesRead >= fileSize) return;
    reserved_ = true;
    // E.g. 100 rows from the first 10 000 bytes of 1 000 000: 100 * 100 * 1.02 + 16 = 10216 rows.
    const long double estimate = static_cast<long double>(rows_.size()) * fileSize / bytesRead * 1.02L + 16;
    if (estimate < static_cast<long double>(std::numeric_limits<uint32_t>::max() - 1))
        rows_.reserve(static_cast<size_t>(estimate));
}

void TTrackBuilder::DropMarkers() {
    if (landmarks_.empty() || rows_.empty()) return;
    // Row indices in local time order; rows that came in order need no sort.
    std::vector<uint32_t> byTime(rows_.size());
    std::iota(byTime.begin(), byTime.end(), 0u);
    if (!inOrder_)
        std::stable_sort(byTime.begin(), byTime.end(),
                         [&](uint32_t a, uint32_t b) { return rows_[a].GPS_DATETIME < rows_[b].GPS_DATETIME; });
    std::erase_if(landmarks_, [&](const TImportPoint& p) {
        // Dated with the offset at its own time, not a journey's.
        const TTrackPoint mark = MakePoint(p, LandmarkMode, 0, OffsetAt(p.Time));
        auto at = std::lower_bound(byTime.begin(), byTime.end(), mark.GPS_DATETIME,
                                   [&](uint32_t i, double t) { return rows_[i].GPS_DATETIME < t; });
        // Dropped when a row of the same local time lies within 1e-6 degrees in both coordinates,
        // in the same hemispheres.
        for (; at != byTime.end() && rows_[*at].GPS_DATETIME == mark.GPS_DATETIME; ++at) {
            const TTrackPoint& row = rows_[*at];
            if (std::fabs(row.LATITUDE - mark.LATITUDE) < 1e-6 && std::fabs(row.LONGITUDE - mark.LONGITUDE) < 1e-6 &&
                row.NS == mark.NS && row.EW == mark.EW)
                return true;
        }
        return false;
    });
}

// Each landmark goes to the journey that began last at or before its time
// (the one it falls in, or the one before the gap it falls in); one earlier
// than every journey, to the first.
void TTrackBuilder::MatchLandmarks(TImportedTrack& track) {
    std::vector<TJourneySpan> spans = journeys_;
    // Unsorted input can make a later journey begin earlier, so spans go by start time.
    std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.First < b.First; });
    std::stable_sort(landmarks_.begin(), landmarks_.end(),
                     [](const TImportPoint& a, const TImportPoint& b) { return a.Time < b.Time; });
    // Landmarks alone form journey 1, which keeps the first one's offset.
    if (journeyOffsets_.empty() && !landmarks_.empty()) journeyOffsets_.push_back(OffsetAt(landmarks_.front().Time));
    for (const TImportPoint& p : landmarks_) {
        const TSeconds local = LocalTime(p.Time);
        // E.g. journeys beginning at 10:00 and 14:00: a landmark at 12:00 goes to the first, one
        // at 15:00 to the second, and one at 09:00 to the first as the earliest.
        auto after = std::upper_bound(spans.begin(), spans.end(), local,
                                      [](TSeconds t, const TJourneySpan& s) { return t < s.First; });
        const int32_t journey = spans.empty() ? 1 : after == spans.begin() ? spans.front().Journey
                                                                           : std::prev(after)->Journey;
        // A landmark takes its journey's offset, so its UTC comes back with the journey's.
        const int32_t offset = journeyOffsets_[static_cast<size_t>(journey - 1)];
        TTrackPoint row = MakePoint(p, LandmarkMode, journey, offset);
        if (std::isfinite(p.Speed)) {
            row.SPEED = SpeedInUnit(p.Speed);
            row.SetNull(TField::SPEED, false);
        }
        // Landmark rows follow every track row; Finish's merge takes the rows from trackRows on as
        // landmarks.
        track.Rows.push_back(std::move(row));
    }
    track.Landmarks = landmarks_.size();
}

std::string TTrackBuilder::SkipText(const std::filesystem::path& file) const {
    uint64_t total = 0;
    std::string parts;
    for (size_t i = 0; i < skips_.size(); ++i) {
        const TSkipCount& skip = skips_[i];
        if (skip.Count == 0) continue;
        total += skip.Count;
        if (!parts.empty()) parts += ", ";
        parts += std::to_string(skip.Count) + " " + (skip.Count == 1 ? SkipWords[i].One : SkipWords[i].Many);
        if (skip.FirstLine) parts += (skip.Count == 1 ? " (line " : " (first at line ") + std::to_string(skip.FirstLine) + ")";
    }
    if (total == 0) return {};
    return FileNameText(file) + ": " + std::to_string(total) + " skipped: " + parts;
}

TImportedTrack TTrackBuilder::Finish(const std::filesystem::path& file) {
    // Runs before MatchLandmarks turns the remaining landmarks into rows.
    if (dropMarkers_) DropMarkers();
    const std::string skipped = SkipText(file);
    if (rows_.empty() && landmarks_.empty()) {
        if (!breakOff_.empty()) throw ETrelvixError(TErrorKind::Format, breakOff_);
        // Drops the file name and ": " that start the skip text.
        std::string reason = skipped.empty() ? "the file holds none" : skipped.substr(FileNameText(file).size() + 2);
        if (Skipped(TSkip::PathWithoutTimes) > 0) reason += "; a log needs times (a KML gx:Track carries them)";
        throw ETrelvixError(TErrorKind::Format, FileNameText(file) + ": no track points with a time and a position",
                            reason);
    }
    TImportedTrack track;
    track.Journeys = static_cast<int32_t>(journeys_.size());

    // Sorted is set when the rows are not in time order; Order is then left empty.
    track.Sorted = !inOrder_;
    const size_t trackRows = rows_.size();
    track.Rows = std::move(rows_);
    MatchLandmarks(track);
    track.Offsets = TJourneyOffsets(options_.Zone);
    // Journey j + 1 gets journeyOffsets_[j]; native imports set none.
    if (!native_)
        for (size_t j = 0; j < journeyOffsets_.size(); ++j) track.Offsets.Set(static_cast<int32_t>(j + 1), journeyOffsets_[j]);
    if (inOrder_) {
        // Track points in order and landmarks by time: merged, equal times
        // keeping row order, which is the table's stable time order.
        const auto all = static_cast<uint32_t>(track.Rows.size());
        track.Order.reserve(all);
        uint32_t i = 0, j = static_cast<uint32_t>(trackRows);
        while (i < trackRows || j < all) {
            // Merges the two runs; on equal times the track row comes first.
            const bool takeTrack =
                j == all || (i < trackRows && !(track.Rows[j].GPS_DATETIME < track.Rows[i].GPS_DATETIME));
            track.Order.push_back(takeTrack ? i++ : j++);
        }
    }
    if (spreadTimes_)
        track.Warnings.push_back(FileNameText(file) + ": the times of " + std::to_string(spreadTimes_) +
                                 " LineString points are spread evenly from their TimeSpan's begin to its end "
                                 "(the file gives no time for each point)");
    if (!breakOff_.empty()) track.Warnings.push_back(breakOff_ + "; the points before it are opened");
    if (!skipped.empty()) track.Warnings.push_back(skipped);
    return track;
}

}  // namespace trelvix
