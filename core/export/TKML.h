#pragma once
// TKML: a KML document that shows the exported points as one line named
// Path in a folder named Tracks. The export driver sets the properties of
// each kept point and adds it; before the last point it sets LastRecord, and
// only then is the line written, with every coordinate gathered so far.
#include "core/export/TPropertyText.h"
#include "core/export/TXmlDocument.h"
#include "core/app/DateTime.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

class TKML {
public:
    explicit TKML(std::string_view documentName);

    TPropertyText Longitude;  // written
    TPropertyText Latitude;   // written
    TPropertyText Altitude;   // written
    bool LastRecord = false;  // adding a point also writes the path placemark
    // Handed over by the driver like the NMEA writer's, but not written.
    TDateTime GPSDateTime = 0;
    TPropertyText Speed;
    TPropertyText NS;
    TPropertyText WE;

    // Appends "lon,lat,alt" and a lone CR to the coordinates; with LastRecord
    // set, then adds the path placemark holding all of them.
    void AddPoint();
    // Writes the document, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file);

private:
    TXmlDocument doc_;
    TXmlDocument::TElement tracks_;
    std::string coordinates_;
};

}  // namespace trelvix
