#pragma once
// TKMZ: the KML document of a KMZ package. Under a folder Tracks it holds one
// journey folder with a Points folder: a Start placemark, one placemark per
// kept point (shown only when it carries a photograph, whose picture fills
// its balloon) and a Stop placemark, and beside the Points folder a line
// named Path through every placemark in order.
//
// The driver (ExportToKMZ) sets the properties of each kept point and calls
// AddPlacemark; it sets Stop before the last point, which also writes the
// path. The document is written as it grows (see TXmlDocument).
#include "core/export/TPropertyText.h"
#include "core/export/TXmlDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvix {

class TKMZ {
public:
    // Where Google Earth finds the map service's icons unless the settings
    // name another address.
    static constexpr const char* DefaultIconAddress = "http://maps.google.com";

    // The skeleton: the document named title + ".kmz", the styles and the
    // Tracks folder. iconAddress: scheme and host, no final "/".
    explicit TKMZ(std::string_view title, std::string iconAddress = DefaultIconAddress);

    TPropertyText SeqNo;      // "1" for the first kept point
    TPropertyText Latitude;
    TPropertyText Longitude;
    TPropertyText Altitude;
    int32_t Speed = 0;        // rounded; the driver puts it into Name
    TPropertyText StartName;  // local time, names the journey folder
    TPropertyText Name;       // StartName + " Altitude: " ... " Speed: " ...
    TPropertyText TimeStamp;  // UTC, "2008-05-12T06:30:05Z"
    std::string PicName;      // the photograph's entry in the archive (its file name, any length)
    bool withPic = false;     // the photograph is packed beside the document
    bool Stop = false;        // set for the last point of the view
    bool PathGenerated = false;
    bool IsLandMark = false;  // the landmark list: no path placemark

    // Adds the placemark of the pending point (Start for SeqNo "1", Stop when
    // Stop is set, both for a view of one point) and its tuple to the path.
    void AddPlacemark();
    // Writes the path placemark now if Stop never did (the last point was
    // skipped): a line through the placemarks written. Nothing for the
    // landmark list or when no placemark was written.
    void GeneratePath();

    // The whole document; nothing can be added afterwards.
    std::string Str() { return doc_.Str(); }

private:
    using TElement = TXmlDocument::TElement;
    // name, then the balloon and camera or the palette icon at (x, y), then
    // styleUrl, Point and TimeInstant; the tuple goes to the path.
    void AddPointPlacemark(std::string_view name, const char* visibility, std::string_view paletteX,
                           std::string_view paletteY);
    void AddIconStyle(TElement parent, std::string_view href);

    TXmlDocument doc_;
    std::string iconAddress_;
    TElement tracks_;
    TElement journey_ = 0;
    TElement points_ = 0;
    bool started_ = false;  // the journey and Points folders exist
    std::string path_;      // "lon,lat,alt" + CR per placemark
    std::string scratch_;
};

}  // namespace trelvix
