/*
 * Builds gmap.html in memory with Line, which ends each line with CR LF, and writes it to disk
 * with Save. WriteHeader clears the text, saves the empty page, then writes the map set-up, the
 * two shared icons and start marker 1. WritePhotoMarker adds one marker under the number in
 * MarkerNo. WriteFooter adds the end marker and a script that loads gmap.bin and draws it as a
 * polyline, then saves the full page over the empty one. Every coordinate is cut to 255 characters
 * by Short.
 */
#include "core/map/TGMap.h"
#include "core/app/FileNameText.h"

#include "core/map/UrlEncode.h"
#include "core/app/NumberFormat.h"
#include "core/app/SafeFile.h"

#include <initializer_list>

namespace trelvix {

namespace {

// Coordinates are short texts of at most 255 characters.
std::string_view Short(const std::string& text) { return std::string_view(text).substr(0, 255); }

// std::string has no operator+ for a std::string_view, so pieces from Short are appended one by
// one into a single string.
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) out.append(piece);
    return out;
}

// The info window text after the title: time and position.
std::string InfoLines(const std::string& time, const std::string& longitude, const std::string& latitude) {
    // Longitude comes before latitude here, and only the coordinates are shortened, not the time.
    return Join({"<br>DateTime: ", time, "<br>Longitude: ", Short(longitude), "<br>Latitude:  ", Short(latitude)});
}

}  // namespace

// An empty text still writes a bare CR LF, which is how the blank lines between blocks are made.
void TGMap::Line(std::string_view text) {
    page_.append(text);
    page_.append("\r\n");
}

// The page text written so far goes to MapPath/gmap.html in one piece, and the error text names
// that file.
void TGMap::Save() const {
    const std::filesystem::path file = PageFile();
    WriteFileAtomically(file, page_, "Cannot create file \"" + FileNameText(file) + "\"");
}

// PointDateTime is read at the moment of the call, so the caller sets it before each marker is
// written.
std::string TGMap::Time() const { return FormatLogDateTime(PointDateTime); }

// The variables markerN and htmlN must already have been declared by the lines just written for
// this marker.
void TGMap::MarkerTail(const std::string& n) {
    Line("GEvent.addListener(marker" + n + ", \"click\", function() {");
    Line("marker" + n + ".openInfoWindowHtml(html" + n + ");");
    Line("});");
    Line("map.addOverlay(marker" + n + ");");
    Line("");
}

void TGMap::WriteHeader() {
    page_.clear();
    // Saving before any line is written leaves an empty page on disk and fails at once if the
    // folder cannot be written.
    Save();

    // GLatLng takes latitude first, while the GPoint lines below take longitude first, as x then
    // y.
    const std::string start = Join({"new GLatLng(", Short(StartLatitude), ",", Short(StartLongitude), ")"});
    Line("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    Line("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">");
    Line("<head>");
    Line("<meta http-equiv=\"content-type\" content=\"text/html ; charset=utf-8\"/>");
    Line("<title>Google Maps</title>");
    Line("<style type=\"text/css\">");
    Line("v\\:* {behavior:url(#default#VML);}");
    Line("</style>");
    Line("<script src=\"" + service_.Address(TMapService::ApiPath) +
         "?file=api&amp;v=2&amp;\" type=\"text/javascript\"></script>");
    Line("<script src=\"PolylineEncoder.js\" type=\"text/javascript\"></script>");
    Line("<script type=\"text/javascript\">");
    Line("function load()");
    Line("{");
    // Both corners are the start point, so the bounds hold a single point.
    Line("var fitBound = new GLatLngBounds(" + start + ", " + start + ");");
    Line("var mapTypes;");
    Line("var fitZoom = 14;");
    Line("var mapZoom = 14;");
    Line("var mapBounds = null;");
    Line("");
    Line("var map = new GMap2(document.getElementById(\"map\"));");
    Line("map.addControl(new GLargeMapControl());");
    Line("map.addControl(new GMapTypeControl());");
    Line("map.addControl(new GScaleControl());");
    Line("map.addControl(new GOverviewMapControl());");
    Line("mapTypes = map.getMapTypes();");
    Line("mapZoom = map.getBoundsZoomLevel(fitBound);");
    Line("fitZoom = mapZoom;");
    Line("map.setCenter(" + start + ", 13);");
    Line("mapBounds = map.getBounds();");
    Line("map.enableDoubleClickZoom();");
    Line("map.enableContinuousZoom();");
    Line("map.enableScrollWheelZoom();");
    Line("GEvent.addListener(map, 'infowindowclose', function () { bullonOn = false; curPOIID = 0; });");
    Line("");
    // PhotoIcon is the base from which WritePhotoMarker copies one icon per photo; StartIcon
    // serves both the start marker and the end marker.
    for (const auto& [name, image, shadow] :
         {std::tuple{"PhotoIcon", TMapService::PhotoIconPath, TMapService::PhotoShadowPath},
          std::tuple{"StartIcon", TMapService::StartIconPath, TMapService::StartShadowPath}}) {
        const std::string icon = name;
        Line("var " + icon + " = new GIcon();");
        Line(icon + ".image = \"" + service_.Address(image) + "\";");
        Line(icon + ".shadow = \"" + service_.Address(shadow) + "\";");
        Line(icon + ".shadowSize = new GSize(22, 20);");
        Line(icon + ".iconAnchor = new GPoint(6, 20);");
        Line(icon + ".infoWindowAnchor = new GPoint(5, 1);");
    }
    Line(Join({"var point = new GPoint(", Short(StartLongitude), ",", Short(StartLatitude), ");"}));
    // The start marker is always number 1, while the photo and end markers take their numbers from
    // MarkerNo.
    Line("var marker1 = new GMarker(point,StartIcon);");
    Line("var html1 ='Start " + InfoLines(Time(), StartLongitude, StartLatitude) + "';");
    MarkerTail("1");
}

void TGMap::WritePhotoMarker() {
    const std::string n = IntToStr(MarkerNo);
    // A Linux path begins with "/", which takes the place of the drive's third slash.
    const std::string encoded = UrlEncode(PhotoFile, false);
    const std::string address = encoded.starts_with('/') ? "file://" + encoded : "file:///" + encoded;
    // Each photo gets its own GIcon copied from the shared PhotoIcon.
    Line("var PhotoIcon" + n + "= new GIcon(PhotoIcon);");
    Line("");
    Line(Join({"var point = new GPoint(", Short(PhotoLongitude), ",", Short(PhotoLatitude), ");"}));
    Line("var marker" + n + " = new GMarker(point,PhotoIcon" + n + ");");
    // The HTML sits inside a single-quoted script string and shows the photo at 320 by 240 pixels.
    Line("var html" + n + "='Photo <br><img src=\"" + address + "\" height=240 width=320>" +
         InfoLines(Time(), PhotoLongitude, PhotoLatitude) + "';");
    MarkerTail(n);
}

void TGMap::WriteFooter(int32_t browserWidth, int32_t browserHeight) {
    // The end marker uses MarkerNo as it stands.
    const std::string m = IntToStr(MarkerNo);
    Line(Join({"var point = new GPoint(", Short(EndLongitude), ",", Short(EndLatitude), ");"}));
    Line("var marker" + m + " = new GMarker(point, StartIcon);");
    Line("var html" + m + "='End " + InfoLines(Time(), EndLongitude, EndLatitude) + "';");
    MarkerTail(m);
    // The script fetches gmap.bin as an array buffer, turns it into points with
    // TrelvixMap.trackPoints, and draws a blue polyline of weight 6 and opacity 0.6. The closing
    // brace after request.send ends load().
    for (const char* line : {
             "var polylineEncoder = new PolylineEncoder();",
             "var request = GXmlHttp.create();",
             "request.open(\"GET\", \"gmap.bin\", true);",
             "request.responseType = \"arraybuffer\";",
             "request.onreadystatechange = function()",
             "{",
             "if(request.readyState == 4 && request.response)",
             "{",
             "// The points of gmap.gpx as numbers: their latitudes, then their longitudes.",
             "var points = TrelvixMap.trackPoints(request.response);",
             "// Encode!",
             "polyline = polylineEncoder.dpEncodeToGPolyline(points,\"#0000ff\",6,0.6);",
             "map.addOverlay(polyline);",
             "}",
             "}",
             "request.send(null);",
             "",
             "}",
             "</script>",
             "</head>",
             "<body onload=\"load()\" onunload=\"GUnload()\">",
         })
        Line(line);
    // The values are widened to 64 bits before subtracting 20, so the subtraction cannot overflow;
    // a width of 0 still gives -20px.
    Line("<div id=\"map\" style=\"width: " + IntToStr(int64_t{browserWidth} - 20) + "px; height: " +
         IntToStr(int64_t{browserHeight} - 20) + "px\"></div>");
    Line("</body>");
    Line("</html>");
    // This second save replaces the empty page written by WriteHeader.
    Save();
}

}  // namespace trelvix
