/*
 * Reads KML element events and keeps each open element's name by depth, so a when, coordinates,
 * begin or end is recognised by its parent. Inside a gx:Track, when and coord texts queue
 * separately and are paired in order into track points as soon as both sides have one; any
 * leftovers are reported when the Track closes. Inside a Placemark, a TimeStamp and a Point make a
 * landmark, and a LineString under a TimeSpan becomes a path whose points get evenly spread times.
 * Tuples of every LineString are counted as their text arrives, and Finish uses the spanned paths
 * and that count only if no track point was added.
 */
#include "core/import/KmlReader.h"

#include "core/app/NumberFormat.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

namespace {

enum TTextKind { NoText, TrackWhen, TrackCoord, StampWhen, PointCoordinates, SpanBegin, SpanEnd };

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The numbers of one coordinate tuple: "lon,lat[,alt]" (a Point) or
// "lon lat [alt]" (a gx:coord); nullopt unless longitude and latitude read.
std::optional<TImportPoint> ParseTuple(std::string_view text, char separator) {
    // Elevation defaults to TImportPoint::None, so a two-number tuple has no altitude; a fourth
    // number is never read because the loop stops at three.
    double values[3] = {0, 0, TImportPoint::None};
    size_t count = 0;
    size_t pos = 0;
    while (count < 3) {
        while (pos < text.size() && Blank(text[pos])) ++pos;
        if (pos == text.size()) break;
        size_t end = pos;
        while (end < text.size() && text[end] != separator && !Blank(text[end])) ++end;
        const auto value = TryStrToFloat(text.substr(pos, end - pos));
        // One unreadable value fails the whole tuple, even after two good ones.
        if (!value) return std::nullopt;
        values[count++] = *value;
        pos = end;
        while (pos < text.size() && Blank(text[pos])) ++pos;
        if (pos < text.size() && text[pos] == separator) ++pos;
    }
    // For example, "10.5,47.2,300" with ',' gives longitude 10.5, latitude 47.2 and elevation 300,
    // while "10.5" alone gives nullopt.
    if (count < 2) return std::nullopt;
    TImportPoint p;
    p.Longitude = values[0];
    p.Latitude = values[1];
    p.Elevation = values[2];
    return p;
}

class TKmlReader final : public TXmlTrackHandler {
public:
    // DropTrackMarkers is called before any element is read.
    explicit TKmlReader(TTrackBuilder& builder) : builder_(builder) { builder_.DropTrackMarkers(); }

    void Start(std::string_view name, TXmlAttributes /*attributes*/) override {
        // names_ only grows; entries for closed, deeper elements are overwritten by assign when
        // that depth is reached again.
        if (names_.size() <= static_cast<size_t>(depth_)) names_.resize(static_cast<size_t>(depth_) + 1);
        const std::string_view parent = depth_ > 0 ? std::string_view(names_[static_cast<size_t>(depth_) - 1]) : std::string_view();
        names_[static_cast<size_t>(depth_)].assign(name);
        ++depth_;
        // Once inside a Track, only its direct when and coord children are read; every other
        // element inside it, including a nested Track or Placemark, is ignored until the Track
        // ends.
        if (trackDepth_) {
            if (depth_ == trackDepth_ + 1 && name == "when") text_.Begin(TrackWhen);
            else if (depth_ == trackDepth_ + 1 && name == "coord") text_.Begin(TrackCoord);
        } else if (name == "Track") {
            trackDepth_ = depth_;
            builder_.BeginSegment();
        } else if (name == "Placemark") {
            placemarkDepth_ = depth_;
            placemark_ = TPlacemark{};
            placemark_.Line = Line;
        } else if (placemarkDepth_ && name == "when" && parent == "TimeStamp") {
            text_.Begin(StampWhen);
        } else if (placemarkDepth_ && name == "coordinates" && parent == "Point") {
            text_.Begin(PointCoordinates);
        } else if (placemarkDepth_ && name == "begin" && parent == "TimeSpan") {
            text_.Begin(SpanBegin);
        } else if (placemarkDepth_ && name == "end" && parent == "TimeSpan") {
            text_.Begin(SpanEnd);
        } else if (name == "coordinates" && parent == "LineString") {
            // pathLine_ only moves while no tuple has been counted yet, so it stays at the first
            // LineString that held one.
            if (!pathTuples_) pathLine_ = Line;
            inPath_ = true;
            // Setting betweenTuples_ to true makes the first non-blank character start a tuple.
            betweenTuples_ = true;
            tuple_.clear();
            if (placemarkDepth_ && !placemark_.PathLine) placemark_.PathLine = Line;
        }
    }

    void Text(std::string_view text) override {
        if (inPath_) return CountPathTuples(text);
        text_.Add(text);
    }

    void End() override {
        if (text_.Kind()) TakeText();
        // The last tuple has no blank after it, so it is closed here; inPath_ then clears at the
        // first End of any element.
        if (inPath_) EndTuple();
        inPath_ = false;
        if (depth_ == trackDepth_) EndTrack();
        if (depth_ == placemarkDepth_) EndPlacemark();
        --depth_;
    }

    // Writers draw a gx:Track as a LineString too; a path is worth a word,
    // and a path with a TimeSpan its points, only when it is all the file has.
    void Finish() override {
        // Any track point makes every LineString ignored, without even a skip count.
        if (builder_.TrackPointCount() > 0) return;
        for (TSpannedPath& path : spannedPaths_) AddSpannedPath(path);
        // Tuples of spanned paths, good or bad, are already accounted for, so only those of
        // LineStrings without a usable TimeSpan remain; for example, 10 counted and 4 spanned
        // leaves 6.
        const uint64_t untimed = pathTuples_ - spannedTuples_;
        // The second check means untimed paths are reported only if the spanned paths added no
        // track point either.
        if (untimed && builder_.TrackPointCount() == 0) builder_.Skip(TSkip::PathWithoutTimes, pathLine_, untimed);
    }

private:
    // Time is nullopt when the when did not parse; YearOutside then feeds SkipBadTime.
    struct TStamp {
        std::optional<TSeconds> Time;
        uint64_t Line;
        int YearOutside = 0;
    };
    struct TPlacemark {
        std::optional<TImportPoint> Point;
        // HasPoint and HasTime record that the element was met, while Point and Time are nullopt
        // when its text did not read; EndPlacemark tells these cases apart.
        bool HasPoint = false, HasTime = false;
        std::optional<TSeconds> Time;
        int YearOutside = 0;
        uint64_t Line = 0;
        std::optional<TSeconds> Begin, End;  // its TimeSpan
        std::vector<TImportPoint> Path;      // its LineString's positions
        uint64_t PathLine = 0;
        uint64_t PathTuples = 0;             // ... and those that did not read
        uint64_t BadTuples = 0;
        uint64_t BadTupleLine = 0;
    };
    // A LineString whose placemark has a TimeSpan: positions with their
    // times spread evenly from its begin to its end.
    struct TSpannedPath {
        std::vector<TImportPoint> Points;
        TSeconds Begin, End;
        uint64_t Line;
    };

    // The state lives in members, so a tuple split across two Text calls is still counted once;
    // for example, "1,2,3 4,5,6" counts two tuples.
    void CountPathTuples(std::string_view text) {
        for (char c : text) {
            const bool blank = Blank(c);
            if (betweenTuples_ && !blank) ++pathTuples_;
            betweenTuples_ = blank;
            if (!placemarkDepth_) continue;
            // Characters beyond TElementText::Limit are dropped from the kept tuple, though the
            // tuple is still counted.
            if (!blank && tuple_.size() < TElementText::Limit) tuple_.push_back(c);
            else if (blank) EndTuple();
        }
    }

    void EndTuple() {
        if (tuple_.empty() || !placemarkDepth_) return;
        ++placemark_.PathTuples;
        if (const auto p = ParseTuple(tuple_, ',')) {
            placemark_.Path.push_back(*p);
        } else if (!placemark_.BadTuples++) {
            placemark_.BadTupleLine = Line;
        }
        tuple_.clear();
    }

    void AddSpannedPath(const TSpannedPath& path) {
        builder_.BeginSegment();
        const size_t n = path.Points.size();
        // For example, Begin 0, End 60 and 4 points give a step of 20 and times 0, 20, 40 and 60;
        // a single point gets Begin.
        const long double step = n > 1 ? static_cast<long double>(path.End - path.Begin) / (n - 1) : 0;
        for (size_t i = 0; i < n; ++i) {
            TImportPoint p = path.Points[i];
            p.Time = path.Begin + static_cast<TSeconds>(std::llround(step * static_cast<long double>(i)));
            builder_.AddTrackPoint(p, path.Line);
        }
        // SpreadTimes is given the number of points just added.
        builder_.SpreadTimes(n);
    }

    void TakeText() {
        const int kind = text_.Kind();
        const std::string_view text = text_.Take();
        switch (kind) {
        // Each track text is queued with its line; an unreadable when keeps nullopt together with
        // its YearOutsideLogYears result.
        case TrackWhen: whens_.push_back({ParseUtcDateTime(text), Line, YearOutsideLogYears(text)}); break;
        case TrackCoord: coords_.push_back({ParseTuple(text, ' '), Line}); break;
        case StampWhen:
            // HasTime is set even when the time does not parse, so the placemark is skipped for a
            // bad time rather than for having none.
            placemark_.HasTime = true;
            placemark_.Time = ParseUtcDateTime(text);
            placemark_.YearOutside = YearOutsideLogYears(text);
            break;
        case SpanBegin: placemark_.Begin = ParseUtcDateTime(text); break;
        case SpanEnd: placemark_.End = ParseUtcDateTime(text); break;
        case PointCoordinates:
            placemark_.HasPoint = true;
            placemark_.Point = ParseTuple(text, ',');
            break;
        default: break;
        }
        // This is called after every text, so a when and a coord are paired as soon as both are
        // queued.
        PairTrackPoints();
    }

    // A when and a gx:coord make a point as soon as both are read: writers
    // put all times before all positions, or each time beside its position.
    void PairTrackPoints() {
        while (nextWhen_ < whens_.size() && nextCoord_ < coords_.size()) {
            const TStamp& when = whens_[nextWhen_++];
            const TCoord& coord = coords_[nextCoord_++];
            // A bad position wins over a bad time; either way, both queue entries are used up.
            if (!coord.Point) builder_.Skip(TSkip::BadPosition, coord.Line);
            else if (!when.Time) builder_.SkipBadTime(when.YearOutside, when.Line, false);
            else {
                TImportPoint p = *coord.Point;
                p.Time = *when.Time;
                builder_.AddTrackPoint(p, coord.Line);
            }
        }
        // A track keeps only what is not yet paired.
        if (nextWhen_ == whens_.size()) whens_.clear(), nextWhen_ = 0;
        // For example, with three whens and then one coord, the first when pairs with that coord,
        // coords_ empties, and whens_ keeps all three with nextWhen_ at 1.
        if (nextCoord_ == coords_.size()) coords_.clear(), nextCoord_ = 0;
    }

    void EndTrack() {
        // For example, 5 whens and 3 coords leave 2 reported as TimeWithoutPosition at the fourth
        // when's line.
        if (nextWhen_ < whens_.size())
            builder_.Skip(TSkip::TimeWithoutPosition, whens_[nextWhen_].Line, whens_.size() - nextWhen_);
        if (nextCoord_ < coords_.size())
            builder_.Skip(TSkip::NoTime, coords_[nextCoord_].Line, coords_.size() - nextCoord_);
        whens_.clear();
        coords_.clear();
        nextWhen_ = nextCoord_ = 0;
        trackDepth_ = 0;
    }

    void EndPlacemark() {
        placemarkDepth_ = 0;
        TPlacemark& m = placemark_;
        // A path becomes spanned only when both times read, End is not before Begin and at least
        // one position is good; otherwise its tuples stay in the untimed count for Finish.
        if (m.Begin && m.End && *m.End >= *m.Begin && !m.Path.empty()) {
            spannedTuples_ += m.PathTuples;
            // Bad tuples of a spanned path are reported here, with their count, at the first one's
            // line.
            if (m.BadTuples) builder_.Skip(TSkip::BadPosition, m.BadTupleLine, m.BadTuples);
            spannedPaths_.push_back({std::move(m.Path), *m.Begin, *m.End, m.PathLine});
        }
        // A Placemark without a Point adds nothing here, and a TimeSpan does not stand in for a
        // missing TimeStamp.
        if (!m.HasPoint) return;
        if (!m.Point) return builder_.Skip(TSkip::BadPosition, m.Line);
        if (!m.HasTime) return builder_.Skip(TSkip::WaypointNoTime, m.Line);
        if (!m.Time) return builder_.SkipBadTime(m.YearOutside, m.Line, true);
        TImportPoint p = *m.Point;
        p.Time = *m.Time;
        builder_.AddLandmark(p, m.Line);
    }

    // Holds a gx:coord's parsed tuple, nullopt when unreadable, with its line for when it is
    // skipped or added.
    struct TCoord {
        std::optional<TImportPoint> Point;
        uint64_t Line;
    };

    TTrackBuilder& builder_;
    int depth_ = 0;
    // 0 outside a Track; otherwise the depth of the open Track, and placemarkDepth_ likewise for a
    // Placemark.
    int trackDepth_ = 0;
    int placemarkDepth_ = 0;
    std::vector<std::string> names_;  // the open elements' names, by depth
    TElementText text_;
    std::vector<TStamp> whens_;
    std::vector<TCoord> coords_;
    size_t nextWhen_ = 0, nextCoord_ = 0;
    TPlacemark placemark_;
    bool inPath_ = false;
    bool betweenTuples_ = true;
    // Counts every LineString tuple in the file, each one when its first character arrives.
    uint64_t pathTuples_ = 0;
    uint64_t pathLine_ = 0;
    std::string tuple_;  // the LineString tuple being read
    std::vector<TSpannedPath> spannedPaths_;
    uint64_t spannedTuples_ = 0;
};

}  // namespace

std::unique_ptr<TXmlTrackHandler> MakeKmlReader(TTrackBuilder& builder) {
    return std::make_unique<TKmlReader>(builder);
}

}  // namespace trelvix
