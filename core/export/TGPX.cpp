#include "core/export/TGPX.h"

namespace trelvix {

namespace {
constexpr const char* SchemaLocation = "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd";
// The segment lies at depth 2: gpx, trk, trkseg.
constexpr size_t SegmentDepth = 2;
}  // namespace

TGPX::TGPX(std::string_view trackName) : doc_("gpx") {
    const auto gpx = doc_.Root();
    doc_.Attribute(gpx, "version", "1.1");
    doc_.Attribute(gpx, "creator", "Trelvix");
    doc_.Attribute(gpx, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    doc_.Attribute(gpx, "xmlns", "http://www.topografix.com/GPX/1/1");
    doc_.Attribute(gpx, "xmlns:trelvix", ExtensionNamespace);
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
    // GPX 1.1 has no empty height or time, and no speed of its own: the
    // speed stands in the extensions, in metres a second.
    if (!trkAltitude.Empty()) doc_.Add(trkpt, "ele", trkAltitude);
    if (!trkTime.Empty()) doc_.Add(trkpt, "time", trkTime);
    doc_.Add(trkpt, "desc", trkDesc);
    if (!trkSpeed.Empty()) doc_.Add(doc_.Add(trkpt, "extensions"), "trelvix:speed", trkSpeed);
}

void TGPX::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
