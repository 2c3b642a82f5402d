#include "core/export/TGPX.h"

namespace trelvix {

namespace {
constexpr const char* SchemaLocation =
    "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
    "http://www.topografix.com/GPX/gpx_overlay/0/3 http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
    "http://www.topografix.com/GPX/gpx_modified/0/1 http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd";
// The segment lies at depth 2: gpx, trk, trkseg.
constexpr size_t SegmentDepth = 2;
}  // namespace

TGPX::TGPX(std::string_view trackName) : doc_("gpx") {
    const auto gpx = doc_.Root();
    doc_.Attribute(gpx, "version", "v1.1.5");
    doc_.Attribute(gpx, "creator", "Quistar");
    doc_.Attribute(gpx, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    doc_.Attribute(gpx, "xmlns", "http://www.topografix.com/GPX/1/1");
    doc_.Attribute(gpx, "xsi:schemaLocation", SchemaLocation);
    trk_ = doc_.Add(gpx, "trk");
    doc_.Add(trk_, "name", TPropertyText(trackName));
    trkseg_ = doc_.Add(trk_, "trkseg");
}

TGPX::TGPX(TPointsOnly) : doc_(TXmlDocument::TFragment{SegmentDepth}), trk_(0), trkseg_(doc_.Root()) {}

void TGPX::AppendTrackPoints(TGPX& points) { doc_.AppendChildren(trkseg_, points.doc_); }

void TGPX::AddTrackPoint() {
    const auto trkpt = doc_.Add(trkseg_, "trkpt");
    doc_.Attribute(trkpt, "lat", trkLatitude);
    doc_.Attribute(trkpt, "lon", trkLongitude);
    doc_.Add(trkpt, "ele", trkAltitude);
    doc_.Add(trkpt, "time", trkTime);
    doc_.Add(trkpt, "desc", trkDesc);
    doc_.Add(trkpt, "speed", trkSpeed);
}

void TGPX::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
