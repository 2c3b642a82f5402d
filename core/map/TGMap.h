#pragma once
// TGMap writes the map page gmap.html: a page whose script asks the map
// service for a map, centres it on the first point, puts a start marker
// there, a photo marker on each point with a photo and an end marker on the
// last point, and draws the track from gmap.bin beside the page (core/map/MapTrack.h).
//
// The generator knows no track table: the caller sets the properties from
// each point and calls WriteHeader, WritePhotoMarker (per photo) and
// WriteFooter in that order. Coordinates are texts written as given.
#include "core/map/TMapService.h"
#include "core/app/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace trelvix {

class TGMap {
public:
    static constexpr const char* PageName = "gmap.html";

    explicit TGMap(TMapService service = {}) : service_(std::move(service)) {}

    std::filesystem::path MapPath;  // the folder that receives gmap.html
    std::string StartLatitude, StartLongitude;
    std::string PhotoLatitude, PhotoLongitude;
    std::string EndLatitude, EndLongitude;
    std::string PhotoFile;  // full path of the photo copy the next photo marker shows
    int32_t MarkerNo = 0;
    TDateTime PointDateTime = 0;

    // Empties the page and saves it at once, which leaves an empty gmap.html
    // (and fails early on a folder that cannot be written), then begins the
    // page with the map set-up and the start marker.
    void WriteHeader();
    void WritePhotoMarker();
    // Ends the page and saves it; width and height are the browser's, the
    // map area is 20 pixels smaller in each.
    void WriteFooter(int32_t browserWidth, int32_t browserHeight);

    // The page text so far, every line ended by CR LF.
    const std::string& Text() const { return page_; }
    std::filesystem::path PageFile() const { return MapPath / PageName; }

private:
    void Line(std::string_view text);
    void Save() const;
    // The marker lines every marker shares: listener, click handler, overlay.
    void MarkerTail(const std::string& number);
    std::string Time() const;

    TMapService service_;
    std::string page_;
};

}  // namespace trelvix
