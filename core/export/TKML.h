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
    // Coordinates only, gathered apart and then taken by AppendCoordinates;
    // such a document is never saved and has no LastRecord.
    struct TCoordinatesOnly {};
    explicit TKML(TCoordinatesOnly);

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
    // Appends the coordinates of a TCoordinatesOnly document, as if added here.
    void AppendCoordinates(const TKML& points) { coordinates_.Append(points.coordinates_); }
    // Writes the document to `file` while it is built; SaveToFile(file) completes it.
    void StreamTo(const std::filesystem::path& file) { doc_.StreamTo(file); }
    // Writes the document, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file);

private:
    TXmlDocument doc_;
    TXmlDocument::TElement tracks_;
    TTextBuffer coordinates_;  // in blocks: a million points make tens of megabytes
};

}  // namespace trelvix
