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
    AddTrackPoint({trkTime, trkLatitude, trkLongitude, trkAltitude, trkSpeed, trkDesc});
}

void TGPX::AddTrackPoint(const TPointFields& fields) {
    auto kept = [](std::string_view text) { return text.substr(0, TPropertyText::CutLength(text)); };
    const std::string_view time = kept(fields.Time), altitude = kept(fields.Altitude), speed = kept(fields.Speed);
    const auto trkpt = doc_.Add(trkseg_, "trkpt");
    doc_.Attribute(trkpt, "lat", kept(fields.Latitude));
    doc_.Attribute(trkpt, "lon", kept(fields.Longitude));
    // GPX 1.1 has no empty height or time, and no speed of its own: the
    // speed stands in the extensions, in metres a second.
    if (!altitude.empty()) doc_.Add(trkpt, "ele", altitude);
    if (!time.empty()) doc_.Add(trkpt, "time", time);
    doc_.Add(trkpt, "desc", kept(fields.Desc));
    if (!speed.empty()) doc_.Add(doc_.Add(trkpt, "extensions"), "trelvix:speed", speed);
}

void TGPX::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
