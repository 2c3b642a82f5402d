#pragma once
// The track beside the map page, made of the points of the current view a
// GPX export keeps: gmap.bin, the positions the page draws its line from,
// and gmap.gpx, the same points for the map API's GPX reader and for other
// programs. A GPX holds some 240 bytes a point that the page would have to
// read as text (two seconds for a million points); the positions are the
// numbers themselves, 16 bytes a point, which the page takes as they are.
#include <cstddef>
#include <filesystem>

namespace trelvix {

class TdmVelmora;

constexpr const char* MapPositionsName = "gmap.bin";
constexpr const char* MapTrackName = "gmap.gpx";

// Writes gmap.bin into `folder`: the signed latitudes (W and S negative) of
// the points gmap.gpx holds, then their longitudes, each a 64-bit IEEE
// double in the machine's byte order (the page on the same machine reads
// them as a Float64Array). Doubles, not floats: a float is a metre coarse at
// these magnitudes, a step a close zoom shows. A point without a position is
// left out, as the GPX leaves it out. Replaced atomically; a file that cannot
// be written throws ETrelvixError. Returns the number of points.
size_t WriteMapPositions(TdmVelmora& dm, const std::filesystem::path& folder);

// gmap.bin and gmap.gpx into `folder`, in that order.
void WriteMapTrack(TdmVelmora& dm, const std::filesystem::path& folder);

}  // namespace trelvix
