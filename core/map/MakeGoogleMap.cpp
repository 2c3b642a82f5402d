// The map walk of the track data module: gmap.html and the TempPhoto copies
// from one pass over the current view.
#include "core/map/MakeGoogleMap.h"

#include "core/datamodule/TdmVelmora.h"
#include "core/map/TGMap.h"
#include "core/app/NumberFormat.h"
#include "core/export/PhotoSource.h"
#include "core/export/SignedCoordinate.h"
#include "core/track/PhotographRules.h"
#include "core/track/TTableWalk.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvix {

namespace {

constexpr size_t ProgressStep = 1024;

// Signed like the points the page draws its line from. An unknown coordinate
// is written as NaN: an empty text would break the page's script, and the
// map leaves such a marker off instead.
std::string CoordinateText(const TTrackPoint& p, TField f) {
    std::string text = SignedCoordinateText(p, f);
    return text.empty() ? "NaN" : text;
}

// The name the walk gives the copy of a point's photo: its position, "12.jpg".
bool IsPhotoCopyName(std::string_view name) {
    if (!name.ends_with(".jpg")) return false;
    name.remove_suffix(4);
    return !name.empty() && name.size() <= 20 && name[0] != '0' &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// TempPhoto as a folder of our own, without the copies of an earlier walk.
// A link in its place (wherever it leads) or a file is replaced by a new
// folder: the walk never deletes or writes through it. False when there is
// no such folder, and then no photo is copied.
bool MakePhotoFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            DeletePhotoCopies(folder);
            return true;
        }
        if (::unlink(folder.c_str()) != 0) return false;  // the link itself, not what it names
    } else if (errno != ENOENT) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0777) == 0;
}

}  // namespace

void DeletePhotoCopies(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsPhotoCopyName(it->path().filename().string())) ::unlink(it->path().c_str());  // a folder stays
}

void MakeGoogleMap(TdmVelmora& dm, const TMapWalk& walk, const TWalkProgress& progress) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return;
    const size_t total = table.ViewCount();
    if (progress) progress(0, total);

    const std::filesystem::path photoFolder = walk.WorkingFolder / "TempPhoto";
    const bool copying = MakePhotoFolder(photoFolder);  // a failure shows as missing copies
    std::error_code ec;

    TTableWalk tableWalk(table);
    table.First();
    TGMap map(walk.Service);
    map.MapPath = walk.WorkingFolder;
    const TTrackPoint& first = table.Row(0);
    map.StartLatitude = CoordinateText(first, TField::LATITUDE);
    map.StartLongitude = CoordinateText(first, TField::LONGITUDE);
    map.PointDateTime = first.DateTimeOr(0);
    map.WriteHeader();

    for (size_t i = 0; i < total; ++i) {
        const TTrackPoint& p = table.Row(i);
        const size_t position = i + 1;
        map.PointDateTime = p.DateTimeOr(0);
        map.MarkerNo = static_cast<int32_t>(position);
        if (MapPageCarriesPhotograph(p)) {
            const std::filesystem::path copy = photoFolder / (IntToStr(static_cast<int64_t>(position)) + ".jpg");
            // Only a JPEG picture is copied (a log may name any file), from
            // where its links lead. A photo that is missing, refused or
            // cannot be copied still gets its marker.
            const TPhotoSource source = CheckPhotoSource(p.PATH().View(), p.FILENAME().View());
            // Made afresh (the folder's copies are gone): whatever stands
            // under that name now is not written through.
            if (copying && source.Kind == TPhotoSource::TKind::Jpeg)
                std::filesystem::copy_file(source.File, copy, std::filesystem::copy_options::none, ec);
            map.PhotoLatitude = CoordinateText(p, TField::LATITUDE);
            map.PhotoLongitude = CoordinateText(p, TField::LONGITUDE);
            map.PhotoFile = copy.string();
            map.WritePhotoMarker();
        }
        if (progress && (position % ProgressStep == 0 || position == total)) progress(position, total);
    }

    // The cursor goes back where the user left it: the map, the charts and
    // the grid share it.
    const TTrackPoint& last = table.Row(total - 1);
    map.EndLatitude = CoordinateText(last, TField::LATITUDE);
    map.EndLongitude = CoordinateText(last, TField::LONGITUDE);
    map.WriteFooter(walk.BrowserWidth, walk.BrowserHeight);
}

}  // namespace trelvix
