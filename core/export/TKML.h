#pragma once
// TKML: a KML document that shows the exported points as one line named
// Path in a folder named Tracks. The export driver sets the properties of
// each kept point and adds it; before the last point it sets LastRecord,
// which ends the line. The coordinates go into the document as they come, so
// a million of them are never held.
#include "core/export/TPropertyText.h"
#include "core/export/TXmlDocument.h"
#include "core/app/DateTime.h"
#include "core/track/TTrackPoint.h"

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
    // Like the NMEA writer's, but not written; the export driver leaves them.
    TDateTime GPSDateTime = 0;
    TPropertyText Speed;
    TPropertyText NS;
    TPropertyText WE;

    // Appends "lon,lat,alt" and a lone CR to the coordinates of the path
    // placemark (started with the first point); LastRecord writes out the
    // last of them.
    void AddPoint();
    // The same for a track point, with its signed coordinates and altitude as
    // the three properties, written straight into the coordinates.
    void AddPoint(const TTrackPoint& point);
    // Appends the coordinates of a TCoordinatesOnly document (a run of
    // points, which holds them all), as if added here.
    void AppendCoordinates(const TKML& points);
    // Writes the document to `file` while it is built; SaveToFile(file) completes it.
    void StreamTo(const std::filesystem::path& file) { doc_.StreamTo(file); }
    // Writes the document, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file);

private:
    // Coordinates waiting to go into the document: a piece of about this size.
    static constexpr size_t PieceSize = size_t{64} << 10;
    void WriteCoordinates(std::string_view piece);
    void EndPoint();

    TXmlDocument doc_;
    TXmlDocument::TElement tracks_;
    bool coordinatesOnly_ = false;
    std::string pending_;  // coordinates not yet in the document (coordinates only: all)
    bool pathStarted_ = false;
    TXmlDocument::TElement path_ = 0;  // the coordinates element
};

}  // namespace trelvix
