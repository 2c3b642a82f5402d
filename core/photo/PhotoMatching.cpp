#include "core/photo/PhotoMatching.h"

#include "core/datamodule/TdmVelmora.h"
#include "core/photo/ExifGpsWriter.h"
#include "core/track/PhotographRules.h"

#include <cmath>

namespace trelvix {

namespace {

// Whole seconds of a date-time: photo times are whole seconds, and a point
// counts as taken at the photo's second when both show the same time.
int64_t Seconds(TDateTime time) { return std::llround(time * SecondsPerDay); }

// The first view position whose time, to the second, is not before `time`.
size_t FirstAtOrAfter(const TTrackTable& table, TDateTime time) {
    return table.LowerBound(time - 0.5 * OneSecond);
}

bool SameSecond(const TTrackPoint& p, TDateTime time) {
    return !p.IsNull(TField::GPS_DATETIME) && Seconds(p.GPS_DATETIME) == Seconds(time);
}

// Edits the current point to record the photo and posts it.
void RecordOnCurrent(TTrackTable& table, const std::filesystem::path& photo) {
    SetPhotoFields(table.Edit(), photo);
    table.Post();
}

}  // namespace

void SetPhotoFields(TTrackPoint& point, const std::filesystem::path& photo) {
    std::string folder = photo.parent_path().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    point.PATH() = folder;
    point.FILENAME() = photo.filename().string();
    point.SetNull(TField::PATH, false);
    point.SetNull(TField::FILENAME, false);
}

bool ISEXIFDateTimeInDataRange(TdmVelmora& dm, TDateTime time) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return false;
    table.First();
    const TDateTime start = TimeSortKey(table.Current());
    table.Last();
    const TDateTime end = TimeSortKey(table.Current());
    return start <= time && time <= end;
}

bool RecordsPhoto(const TTrackPoint& point, const std::filesystem::path& photo) {
    const std::string& full = photo.native();
    const std::string_view path = point.PATH().View(), name = point.FILENAME().View();
    return !name.empty() && full.size() == path.size() + 1 + name.size() && full.starts_with(path) &&
           full[path.size()] == '/' && full.ends_with(name);
}

bool IsFileExistInDB(TdmVelmora& dm, const std::filesystem::path& photo) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return false;
    for (size_t i = 0; i < table.ViewCount(); ++i) {
        if (RecordsPhoto(table.Row(i), photo)) {
            table.MoveTo(i);
            return true;
        }
    }
    return false;
}

TPhotoMatch AddPicturePath(TdmVelmora& dm, const std::filesystem::path& photo, TDateTime time, bool writeTags,
                           TPhotoWriteBatch* batch) {
    TTrackTable& table = dm.CDSVelmora;
    TPhotoMatch match;
    if (!table.HasPoints()) return match;
    const size_t at = FirstAtOrAfter(table, time);
    if (at >= table.ViewCount()) return match;  // later than every point
    table.MoveTo(at);
    const TTrackPoint& next = table.Current();
    if (SameSecond(next, time)) {
        match.Kind = TPhotoMatch::TKind::Exact;
    } else if (CarriesPhotograph(next)) {
        // A further photo before an occupied point gets a point of its own on
        // that point's position, at the photo's own time; no time limit here.
        match.Kind = TPhotoMatch::TKind::NewPoint;
    } else if ((Seconds(TimeSortKey(next)) - Seconds(time)) / 60 >= 60) {
        match.Kind = TPhotoMatch::TKind::TooFar;
        return match;
    } else {
        match.Kind = TPhotoMatch::TKind::Nearest;
    }
    // The tags first: a photo they cannot go into is recorded nowhere.
    if (writeTags) {
        TagPhoto(photo, GpsPositionOf(next), batch);
        match.Written = true;
    }
    if (match.Kind == TPhotoMatch::TKind::NewPoint) {
        // The new point stands where `next` does (its position, speed, mode
        // and journey, each with its null mark), at the photo's own time and
        // with none of `next`'s texts: only the photo's.
        TTrackPoint added = next;
        for (const auto& text : {added.PATH(), added.FILENAME(), added.RESERVED()}) text = "";
        for (TField f : {TField::PATH, TField::FILENAME, TField::RESERVED}) added.SetNull(f);
        added.GPS_DATETIME = static_cast<TDateTime>(Seconds(time)) / SecondsPerDay;
        added.SetNull(TField::GPS_DATETIME, false);
        SetPhotoFields(added, photo);
        TTrackPoint& row = table.Insert();  // `next` may move from here on
        row = std::move(added);
        table.Post();  // the new point becomes current
    } else {
        match.PreviousPath = next.PATH().Str();
        match.PreviousFileName = next.FILENAME().Str();
        RecordOnCurrent(table, photo);
    }
    match.Point = table.GetBookmark();
    return match;
}

void TakeBackPicturePath(TdmVelmora& dm, const std::filesystem::path& photo, const TPhotoMatch& match,
                         const std::function<bool(const std::filesystem::path&)>& failed) {
    TTrackTable& table = dm.CDSVelmora;
    if (!match.Recorded() || !table.GotoBookmark(match.Point) || !RecordsPhoto(table.Current(), photo)) return;
    std::string path = match.PreviousPath, name = match.PreviousFileName;
    if (!name.empty() && failed(std::filesystem::path(path) / name)) path.clear(), name.clear();
    TTrackPoint& row = table.Edit();
    row.PATH() = path;
    row.FILENAME() = name;
    row.SetNull(TField::PATH, path.empty());
    row.SetNull(TField::FILENAME, name.empty());
    table.Post();
}

bool AddPicturePathManually(TdmVelmora& dm, const std::filesystem::path& photo) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints() || !table.HasCurrent()) return false;
    TagPhoto(photo, GpsPositionOf(table.Current()));
    RecordOnCurrent(table, photo);
    return true;
}

bool FindPictureInDB(TdmVelmora& dm, TDateTime time) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return false;
    // The point a mapping records the photo on: the one at its second, or
    // the next one less than 60 whole minutes later.
    const size_t at = FirstAtOrAfter(table, time);
    if (at >= table.ViewCount()) return false;
    const TTrackPoint& next = table.Row(at);
    if (!SameSecond(next, time) && (Seconds(TimeSortKey(next)) - Seconds(time)) / 60 >= 60) return false;
    table.DisableControls();
    table.MoveTo(at);
    table.EnableControls();
    return true;
}

}  // namespace trelvix
