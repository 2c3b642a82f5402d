/*
 * Writes the files a map page reads from a folder: a positions file and a GPX export of the view.
 * WriteMapTrack runs WriteMapPositions first, then the export, over the points ExportKeepRule
 * keeps for GPX.
 */
#include "core/map/MapTrack.h"

#include "core/app/FileNameText.h"
#include "core/app/SafeFile.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportFormat.h"
#include "core/export/ExportToFile.h"
#include "core/export/SignedCoordinate.h"

#include <cstring>
#include <string>
#include <vector>

namespace trelvix {

// The file holds every latitude, then every longitude, as raw doubles in the machine's byte order.
// A point missing either coordinate is left out, so both halves keep the same length; the count is
// returned.
size_t WriteMapPositions(TdmVelmora& dm, const std::filesystem::path& folder) {
    std::vector<double> latitudes, longitudes;
    latitudes.reserve(dm.CDSVelmora.Active() ? dm.CDSVelmora.ViewCount() : 0);
    longitudes.reserve(latitudes.capacity());
    ForEachKeptPoint(dm.CDSVelmora, ExportKeepRule(dm, ExportGpx), [&](const TTrackPoint& p, bool) {
        if (p.IsNull(TField::LATITUDE) || p.IsNull(TField::LONGITUDE)) return;
        latitudes.push_back(SignedCoordinate(p, TField::LATITUDE));
        longitudes.push_back(SignedCoordinate(p, TField::LONGITUDE));
    });
    const size_t count = latitudes.size(), half = count * sizeof(double);
    std::string bytes(2 * half, '\0');
    // An empty view skips the copies but still writes an empty file.
    if (count) {
        std::memcpy(bytes.data(), latitudes.data(), half);
        std::memcpy(bytes.data() + half, longitudes.data(), half);
    }
    const std::filesystem::path file = folder / MapPositionsName;
    WriteFileAtomically(file, bytes, "Cannot create file \"" + FileNameText(file) + "\"");
    return count;
}

void WriteMapTrack(TdmVelmora& dm, const std::filesystem::path& folder) {
    WriteMapPositions(dm, folder);
    ExportViewToFile(dm, ExportGpx, folder / MapTrackName, (folder / "gmap").string());
}

}  // namespace trelvix
