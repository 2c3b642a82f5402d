#include "core/export/TKML.h"

#include "core/export/KmlParts.h"

namespace trelvix {

TKML::TKML(std::string_view documentName) : doc_("kml") {
    const auto document = AddKmlDocument(doc_, TPropertyText(documentName));
    tracks_ = AddLineStyleAndTracks(doc_, document);
}

TKML::TKML(TCoordinatesOnly) : doc_(TXmlDocument::TFragment{0}), tracks_(doc_.Root()) {}

void TKML::AddPoint() {
    std::string& out = coordinates_.Tail();
    out.append(Longitude).append(",").append(Latitude).append(",").append(Altitude).push_back('\r');
    coordinates_.Appended();
    if (LastRecord) AddPathPlacemark(doc_, tracks_, coordinates_);
}

void TKML::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
