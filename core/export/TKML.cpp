#include "core/export/TKML.h"

#include "core/export/KmlParts.h"

namespace trelvix {

TKML::TKML(std::string_view documentName) : doc_("kml") {
    const auto document = AddKmlDocument(doc_, TPropertyText(documentName));
    tracks_ = AddLineStyleAndTracks(doc_, document);
}

void TKML::AddPoint() {
    coordinates_.append(Longitude).append(",").append(Latitude).append(",").append(Altitude).push_back('\r');
    if (LastRecord) AddPathPlacemark(doc_, tracks_, coordinates_);
}

void TKML::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
