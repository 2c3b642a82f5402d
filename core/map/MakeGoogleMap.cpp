// The map walk of the track data module: gmap.html, the TempPhoto copies and
// the chart pairs from one pass over the current view.
#include "core/map/MakeGoogleMap.h"

#include "core/datamodule/TdmVelmora.h"
#include "core/map/TGMap.h"
#include "core/app/NumberFormat.h"
#include "core/export/PhotoSource.h"
#include "core/export/SignedCoordinate.h"
#include "core/track/PhotographRules.h"
#include "core/track/TTableWalk.h"

#include <system_error>

namespace trelvix {

namespace {

constexpr size_t ProgressStep = 1024;

// Signed like the GPX the page draws its line from. An unknown coordinate
// is written as NaN: an empty text would break the page's script, and the
// map leaves such a marker off instead.
std::string CoordinateText(const TTrackPoint& p, TField f) {
    std::string text = SignedCoordinateText(p, f);
    return text.empty() ? "NaN" : text;
}

}  // namespace

void DeleteAllFilesWithinDirectory(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code each;
        if (!it->is_directory(each)) std::filesystem::remove(it->path(), each);
    }
}

TMapSeries MakeGoogleMap(TdmVelmora& dm, const TMapWalk& walk, const TWalkProgress& progress) {
    TMapSeries series;
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return series;
    const size_t total = table.ViewCount();
    series.Speed.reserve(total);
    series.Altitude.reserve(total);
    if (progress) progress(0, total);

    const std::filesystem::path photoFolder = walk.WorkingFolder / "TempPhoto";
    std::error_code ec;
    if (std::filesystem::is_directory(photoFolder, ec)) DeleteAllFilesWithinDirectory(photoFolder);
    else std::filesystem::create_directories(photoFolder, ec);  // a failure shows as missing copies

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
            if (source.Kind == TPhotoSource::TKind::Jpeg)
                std::filesystem::copy_file(source.File, copy, std::filesystem::copy_options::overwrite_existing, ec);
            map.PhotoLatitude = CoordinateText(p, TField::LATITUDE);
            map.PhotoLongitude = CoordinateText(p, TField::LONGITUDE);
            map.PhotoFile = copy.string();
            map.WritePhotoMarker();
        }
        if (!p.IsNull(TField::GPS_DATETIME)) {
            if (const auto speed = RoundedSpeed(p)) series.Speed.push_back({p.GPS_DATETIME, *speed});
            if (!p.IsNull(TField::ALTITUDE)) series.Altitude.push_back({p.GPS_DATETIME, double(p.ALTITUDE)});
        }
        if (progress && (position % ProgressStep == 0 || position == total)) progress(position, total);
    }

    table.Last();
    const TTrackPoint& last = table.Current();
    map.EndLatitude = CoordinateText(last, TField::LATITUDE);
    map.EndLongitude = CoordinateText(last, TField::LONGITUDE);
    map.WriteFooter(walk.BrowserWidth, walk.BrowserHeight);
    tableWalk.KeepPosition();
    return series;
}

}  // namespace trelvix
