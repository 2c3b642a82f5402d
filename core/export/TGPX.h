#pragma once
// TGPX: a GPX 1.1 document of one track with one segment. The export driver
// creates it with the track name, sets the six properties of each kept point,
// adds the point, and saves the document once.
#include "core/export/TPropertyText.h"
#include "core/export/TXmlDocument.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

class TGPX {
public:
    // The namespace of our extension elements (trelvix:speed).
    static constexpr const char* ExtensionNamespace = "urn:trelvix:gpx-extensions:1";

    explicit TGPX(std::string_view trackName);
    // Track points only, formatted apart and then placed into a document by
    // AppendTrackPoints.
    struct TPointsOnly {};
    explicit TGPX(TPointsOnly);

    // The pending point; adding it does not clear them. Time in UTC, speed
    // in metres a second; an empty height, time or speed is left out.
    TPropertyText trkTime;
    TPropertyText trkLatitude;
    TPropertyText trkLongitude;
    TPropertyText trkAltitude;
    TPropertyText trkSpeed;
    TPropertyText trkDesc;

    // Appends one trkpt to the segment from the current property values.
    void AddTrackPoint();
    // The same from texts at hand, each kept to its first 255 characters as
    // the properties keep them.
    struct TPointFields {
        std::string_view Time, Latitude, Longitude, Altitude, Speed, Desc;
    };
    void AddTrackPoint(const TPointFields& fields);
    // Appends the points of a TPointsOnly document, as if added here.
    void AppendTrackPoints(TGPX& points);
    // Writes the document to `file` while it is built; SaveToFile(file) completes it.
    void StreamTo(const std::filesystem::path& file) { doc_.StreamTo(file); }
    // Writes the document, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file);

private:
    void AddPlainTrackPoint(const TPointFields& fields);

    TXmlDocument doc_;
    TXmlDocument::TElement trk_;
    TXmlDocument::TElement trkseg_;
    size_t pointIndent_ = 0;  // of a trkpt line, found at the first
    std::string point_;       // room for one trkpt
};

}  // namespace trelvix
