#include "TKML.h"

namespace trelvix {

TKML::TKML(std::string_view documentName) : doc_("kml") {
    document_ = doc_.Add(doc_.Root(), "Document");
    doc_.Attribute(document_, "xmlns:xlink", "http://www.w3.org/1999/xlink");
    doc_.Add(document_, "name", TPropertyText(documentName));
    doc_.Add(document_, "visibility", "1");
    const auto style = doc_.Add(document_, "Style");
    doc_.Attribute(style, "id", "lineStyle");
    const auto lineStyle = doc_.Add(style, "LineStyle");
    doc_.Add(lineStyle, "colorMode", "random");
    doc_.Add(lineStyle, "width", "4");
    tracks_ = doc_.Add(document_, "Folder");
    doc_.Add(tracks_, "name", "Tracks");
    doc_.Add(tracks_, "visibility", "1");
}

void TKML::AddPoint() {
    coordinates_.append(Longitude).append(",").append(Latitude).append(",").append(Altitude).push_back('\r');
    if (!LastRecord) return;
    const auto placemark = doc_.Add(tracks_, "Placemark");
    doc_.Add(placemark, "styleUrl", "#lineStyle");
    doc_.Add(placemark, "name", "Path");
    const auto lineString = doc_.Add(doc_.Add(placemark, "MultiGeometry"), "LineString");
    doc_.Add(lineString, "coordinates", coordinates_);
}

void TKML::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
