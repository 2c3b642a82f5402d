#pragma once
// A data module loaded with a small log for the photo tests: points given as
// "HH:MM:SS" on 2009/05/01, each with its own position, optionally carrying
// a photo.
#include "core/datamodule/TdmVelmora.h"
#include "core/track/FieldText.h"
#include "tests/core/TestFiles.h"

#include <string>
#include <vector>

namespace trelvix::test {

struct TPhotoTrackPoint {
    TPhotoTrackPoint(std::string time, std::string longitude = "120.25", std::string latitude = "22.5",
                     std::string path = {}, std::string fileName = {})
        : Time(std::move(time)), Longitude(std::move(longitude)), Latitude(std::move(latitude)),
          Path(std::move(path)), FileName(std::move(fileName)) {}
    std::string Time;  // "10:00:00"
    std::string Longitude, Latitude;
    std::string Path, FileName;  // the photo it carries
};

inline void LoadPhotoTrack(TdmVelmora& dm, const TTempDir& dir, const std::vector<TPhotoTrackPoint>& points) {
    std::string log;
    for (const TPhotoTrackPoint& p : points)
        log += "2009/05/01 " + p.Time + "," + p.Longitude + ",E," + p.Latitude + ",N,10,12.5,1,1," + p.Path + "," +
               p.FileName + ",\r\n";
    WriteBytes(dir / "track.nav", log);
    dm.LoadNav(dir / "track.nav");
}

inline TDateTime On0501(int hour, int minute, int second) { return EncodeDateTime({2009, 5, 1, hour, minute, second, 0}); }

// "time lon lat path/name" of every point of the view, for whole-table checks.
inline std::vector<std::string> ViewRows(const TdmVelmora& dm) {
    std::vector<std::string> rows;
    const TTrackTable& t = dm.CDSVelmora;
    for (size_t i = 0; i < t.ViewCount(); ++i) {
        const TTrackPoint& p = t.Row(i);
        rows.push_back(FieldText(p, TField::GPS_DATETIME).substr(11) + " " + FieldText(p, TField::LONGITUDE) + " " +
                       FieldText(p, TField::LATITUDE) + " " + FieldText(p, TField::PATH) + "|" +
                       FieldText(p, TField::FILENAME));
    }
    return rows;
}

}  // namespace trelvix::test
