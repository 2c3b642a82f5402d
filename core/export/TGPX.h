#pragma once
// TGPX: a GPX 1.1 document of one track with one segment. The export driver
// creates it with the track name, sets the six properties of each kept point,
// adds the point, and saves the document once.
#include "core/export/TPropertyText.h"
#include "core/export/TXmlDocument.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

class TGPX {
public:
    explicit TGPX(std::string_view trackName);

    // The pending point; adding it does not clear them.
    TPropertyText trkTime;
    TPropertyText trkLatitude;
    TPropertyText trkLongitude;
    TPropertyText trkAltitude;
    TPropertyText trkSpeed;
    TPropertyText trkDesc;

    // Appends one trkpt to the segment from the current property values.
    void AddTrackPoint();
    // Writes the document, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file);

private:
    TXmlDocument doc_;
    TXmlDocument::TElement trk_;
    TXmlDocument::TElement trkseg_;
};

}  // namespace trelvix
