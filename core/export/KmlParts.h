#pragma once
// The pieces the KML and KMZ documents share: the Document head, the line
// style with the Tracks folder, and the Path placemark through the points.
#include "core/export/TXmlDocument.h"

#include <string_view>

namespace trelvix {

// Document (with the XLink namespace), its name and visibility 1.
TXmlDocument::TElement AddKmlDocument(TXmlDocument& doc, std::string_view name);
// The "lineStyle" style (random colour, width 4), then the Tracks folder,
// which is returned.
TXmlDocument::TElement AddLineStyleAndTracks(TXmlDocument& doc, TXmlDocument::TElement document);
// A Placemark drawn with the line style, named Path, holding the line
// through `coordinates` ("lon,lat,alt" tuples, each ending in CR).
void AddPathPlacemark(TXmlDocument& doc, TXmlDocument::TElement parent, std::string_view coordinates);
// The same placemark with its coordinates still to come (TextPiece): the
// coordinates element is returned.
TXmlDocument::TElement StartPathPlacemark(TXmlDocument& doc, TXmlDocument::TElement parent);

}  // namespace trelvix
