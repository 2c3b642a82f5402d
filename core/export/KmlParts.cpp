/*
 * Builds the KML skeleton shared by the exports in a TXmlDocument: a Document under the root, a
 * line style with a Tracks folder, and a Path placemark whose coordinates element is filled at
 * once or returned for later text.
 */
#include "core/export/KmlParts.h"

namespace trelvix {

TXmlDocument::TElement AddKmlDocument(TXmlDocument& doc, std::string_view name) {
    const auto document = doc.Add(doc.Root(), "Document");
    doc.Attribute(document, "xmlns:xlink", "http://www.w3.org/1999/xlink");
    doc.Add(document, "name", name);
    doc.Add(document, "visibility", "1");
    return document;
}

TXmlDocument::TElement AddLineStyleAndTracks(TXmlDocument& doc, TXmlDocument::TElement document) {
    const auto style = doc.Add(document, "Style");
    // This id must match the "#lineStyle" styleUrl set in StartPathPlacemark, or the path is drawn
    // unstyled.
    doc.Attribute(style, "id", "lineStyle");
    const auto lineStyle = doc.Add(style, "LineStyle");
    doc.Add(lineStyle, "colorMode", "random");
    doc.Add(lineStyle, "width", "4");
    const auto tracks = doc.Add(document, "Folder");
    doc.Add(tracks, "name", "Tracks");
    doc.Add(tracks, "visibility", "1");
    return tracks;
}

TXmlDocument::TElement StartPathPlacemark(TXmlDocument& doc, TXmlDocument::TElement parent) {
    const auto placemark = doc.Add(parent, "Placemark");
    doc.Add(placemark, "styleUrl", "#lineStyle");
    doc.Add(placemark, "name", "Path");
    // Only the innermost coordinates element is returned.
    return doc.Add(doc.Add(doc.Add(placemark, "MultiGeometry"), "LineString"), "coordinates");
}

void AddPathPlacemark(TXmlDocument& doc, TXmlDocument::TElement parent, std::string_view coordinates) {
    doc.Text(StartPathPlacemark(doc, parent), coordinates);
}

}  // namespace trelvix
