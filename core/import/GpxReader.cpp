/*
 * Reads GPX from element starts, texts and ends, and uses the nesting depth to know whether it is
 * inside a point. A trkpt, wpt or rtept opens a pending point from its lat and lon. The point's
 * ele, time and speed texts fill it, and its closing tag sends it to Add, which either skips it
 * with a reason or adds it as a track point or a landmark. Route points are instead buffered,
 * along with the index where each route starts, and Finish turns them into segments only when no
 * trkpt was met.
 */
#include "core/import/GpxReader.h"

#include "core/app/NumberFormat.h"

#include <vector>

namespace trelvix {

namespace {

enum TPointKind { NoPoint, TrackPoint, RoutePoint, Waypoint };
enum TTextKind { NoText, EleText, TimeText, SpeedText };

class TGpxReader final : public TXmlTrackHandler {
public:
    explicit TGpxReader(TTrackBuilder& builder) : builder_(builder) {}

    void Start(std::string_view name, TXmlAttributes attributes) override {
        // depth_ counts open elements: the root gpx is 1, so trk is 2 and trkseg is 3, which
        // CanSplitHere relies on.
        ++depth_;
        if (kind_ != NoPoint) {
            // ele and time are the point's own children; a speed may also
            // stand deeper, in an extension.
            const bool child = depth_ == pointDepth_ + 1;
            if (child && name == "ele") text_.Begin(EleText);
            else if (child && name == "time") text_.Begin(TimeText);
            else if (name == "speed") text_.Begin(SpeedText);
            return;
        }
        if (name == "trkpt") BeginPoint(TrackPoint, attributes);
        else if (name == "wpt") BeginPoint(Waypoint, attributes);
        else if (name == "rtept") BeginPoint(RoutePoint, attributes);
        else if (name == "trk" || name == "trkseg") {
            // Both trk and trkseg call BeginSegment, so a trk begins one before its first trkseg
            // begins another.
            builder_.BeginSegment();
            if (name == "trkseg") segmentDepth_ = depth_;
        }
        else if (name == "rte") routeStarts_.push_back(routePoints_.size());
    }

    void Text(std::string_view text) override { text_.Add(text); }

    void Events(std::span<const TPlainXmlElement::TEvent> events, uint64_t line) override {
        HandEvents(*this, events, line);
    }

    void End() override {
        // Any element closing inside a point first takes the text begun for it, so the point is
        // complete before it is handed on.
        if (kind_ != NoPoint && text_.Kind()) TakeText();
        if (kind_ != NoPoint && depth_ == pointDepth_) EndPoint();
        if (depth_ == segmentDepth_) segmentDepth_ = 0;
        --depth_;
    }

    // Inside gpx > trk > trkseg, between its points.
    bool CanSplitHere() const override { return kind_ == NoPoint && depth_ == 3 && segmentDepth_ == 3; }

    void Finish() override {
        // anyTrackPoint_ is set when a trkpt starts, even one later skipped, so a file holding
        // only unreadable trkpts still drops its routes.
        if (anyTrackPoint_) return;
        // No track: the routes are the journeys.
        for (size_t r = 0; r < routeStarts_.size(); ++r) {
            builder_.BeginSegment();
            // For example, routeStarts_ {0, 3} with 5 route points gives route 0 the points 0..2
            // and route 1 the points 3..4; an rte with no rtept still begins an empty segment.
            const size_t end = r + 1 < routeStarts_.size() ? routeStarts_[r + 1] : routePoints_.size();
            for (size_t i = routeStarts_[r]; i < end; ++i) Add(routePoints_[i]);
        }
    }

private:
    struct TPending {
        TImportPoint Point;
        uint64_t Line = 0;
        bool Position = false;
        bool HasTime = false;
        bool TimeRead = false;
        int YearOutside = 0;  // of a time that did not read
        TPointKind Kind = NoPoint;
    };

    void BeginPoint(TPointKind kind, TXmlAttributes attributes) {
        kind_ = kind;
        pointDepth_ = depth_;
        pending_ = TPending{};
        pending_.Kind = kind;
        pending_.Line = Line;
        const std::optional<std::string_view> lat = XmlAttribute(attributes, "lat");
        const std::optional<std::string_view> lon = XmlAttribute(attributes, "lon");
        const auto latitude = lat ? TryStrToFloat(*lat) : std::nullopt;
        const auto longitude = lon ? TryStrToFloat(*lon) : std::nullopt;
        // Position needs both attributes present and numeric; otherwise the coordinates stay unset
        // and Add skips the point as BadPosition.
        pending_.Position = latitude && longitude;
        if (pending_.Position) {
            pending_.Point.Latitude = *latitude;
            pending_.Point.Longitude = *longitude;
        }
        if (kind == TrackPoint) anyTrackPoint_ = true;
        // An rtept met before any rte counts as the start of a first route at index 0.
        if (kind == RoutePoint && routeStarts_.empty()) routeStarts_.push_back(0);
    }

    void TakeText() {
        const int kind = text_.Kind();
        const std::string_view text = text_.Take();
        if (kind == TimeText) {
            pending_.HasTime = true;
            if (const auto time = ParseUtcDateTime(text)) {
                pending_.Point.Time = *time;
                pending_.TimeRead = true;
            } else {
                // An unreadable time keeps the result of YearOutsideLogYears for SkipBadTime; the
                // point stays pending and Add skips it.
                pending_.YearOutside = YearOutsideLogYears(text);
            }
        } else if (const auto value = TryStrToFloat(text)) {
            if (kind == EleText) pending_.Point.Elevation = *value;
            else if (*value >= 0) pending_.Point.Speed = *value;
        }
    }

    void EndPoint() {
        kind_ = NoPoint;
        // Route points wait for Finish, because whether the file has a track is only known at its
        // end.
        if (pending_.Kind == RoutePoint) routePoints_.push_back(pending_);
        else Add(pending_);
    }

    void Add(const TPending& p) {
        // The checks run in this order, so a point lacking both a position and a time is reported
        // only as BadPosition.
        if (!p.Position) return builder_.Skip(TSkip::BadPosition, p.Line);
        if (!p.HasTime) return builder_.Skip(p.Kind == Waypoint ? TSkip::WaypointNoTime : TSkip::NoTime, p.Line);
        if (!p.TimeRead) return builder_.SkipBadTime(p.YearOutside, p.Line, p.Kind == Waypoint);
        if (p.Kind == Waypoint) builder_.AddLandmark(p.Point, p.Line);
        else builder_.AddTrackPoint(p.Point, p.Line);
    }

    TTrackBuilder& builder_;
    int depth_ = 0;
    TPointKind kind_ = NoPoint;
    int pointDepth_ = 0;
    int segmentDepth_ = 0;  // of the open trkseg; 0 outside one
    TPending pending_;
    TElementText text_;
    bool anyTrackPoint_ = false;
    std::vector<TPending> routePoints_;
    std::vector<size_t> routeStarts_;
};

}  // namespace

std::unique_ptr<TXmlTrackHandler> MakeGpxReader(TTrackBuilder& builder) {
    return std::make_unique<TGpxReader>(builder);
}

}  // namespace trelvix
