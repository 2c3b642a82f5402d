/*
 * Builds the KML of a KMZ package. The constructor writes the document element, a track StyleMap
 * that pairs normal and highlight with two speed styles, those styles, and the Tracks folder.
 * AddPlacemark then works from the public fields: SeqNo "1" creates the journey and Points folders
 * along with a Start placemark, each later point adds its own placemark, and Stop adds a Stop
 * placemark and the path. Every placemark's tuple is gathered in path_, and GeneratePath writes
 * the line through them.
 */
#include "core/export/TKMZ.h"

#include "core/export/KmlParts.h"

#include <stdexcept>

namespace trelvix {

namespace {

// Google Earth's built-in icon for the track style, already escaped.
constexpr std::string_view TrackIcon = "root://icons/bitmap-4.png?x=128&amp;y=0&amp;w=32&amp;h=32";
constexpr std::string_view PaletteIcon = "root://icons/palette-2.png";
constexpr std::string_view SpeedIconPath = "/mapfiles/kml/pal4/icon15.png";
constexpr std::string_view CameraIconPath = "/mapfiles/kml/shapes/camera.png";

}  // namespace

TKMZ::TKMZ(std::string_view title, std::string iconAddress) : doc_("kml"), iconAddress_(std::move(iconAddress)) {
    const TElement document = AddKmlDocument(doc_, std::string(title) + ".kmz");

    const TElement styleMap = doc_.Add(document, "StyleMap");
    doc_.Attribute(styleMap, "id", "track");
    // This goes in as raw text because TrackIcon already holds its escapes.
    std::string icon = "\r<icon xlink:href=\"";
    icon.append(TrackIcon).append("\">\r  ").append(TrackIcon).append("\r</icon>\r");
    doc_.RawText(styleMap, icon);
    const char* pairs[2][2] = {{"normal", "#SpeedStamp0"}, {"highlight", "#SpeedStamp1"}};
    for (const auto& [key, url] : pairs) {
        const TElement pair = doc_.Add(styleMap, "Pair");
        doc_.Add(pair, "key", key);
        doc_.Add(pair, "styleUrl", url);
    }

    // The same speed icon twice; its label shows only when highlighted.
    const std::string speedIcon = iconAddress_ + std::string(SpeedIconPath);
    // The first style, SpeedStamp0, sets its label scale to 0; the highlight style has an empty
    // LabelStyle.
    for (const bool normal : {true, false}) {
        const TElement style = doc_.Add(document, "Style");
        doc_.Attribute(style, "id", normal ? "SpeedStamp0" : "SpeedStamp1");
        AddIconStyle(style, speedIcon);
        const TElement label = doc_.Add(style, "LabelStyle");
        if (normal) doc_.Add(label, "scale", "0");
    }

    tracks_ = AddLineStyleAndTracks(doc_, document);
}

void TKMZ::AddIconStyle(TElement parent, std::string_view href) {
    doc_.Add(doc_.Add(doc_.Add(parent, "IconStyle"), "Icon"), "href", href);
}

void TKMZ::AddPlacemark() {
    // SeqNo is compared as text, so only exactly "1" starts the journey.
    if (SeqNo.View() == "1") {
        journey_ = doc_.Add(tracks_, "Folder");
        doc_.Add(journey_, "visibility", "1");
        doc_.Add(journey_, "name", StartName);
        points_ = doc_.Add(journey_, "Folder");
        doc_.Add(points_, "visibility", "1");
        doc_.Add(points_, "name", "Points");
        started_ = true;
        // A null visibility leaves out the visibility element.
        AddPointPlacemark("Start", nullptr, "160", "224");
    } else if (!started_) {
        throw std::logic_error("TKMZ: the first placemark must have SeqNo 1");
    } else if (!Stop) {
        AddPointPlacemark(Name, withPic ? "1" : "0", "224", "192");
    }
    // PathGenerated keeps a second Stop from adding another Stop placemark and path.
    if (Stop && !PathGenerated) {
        AddPointPlacemark("Stop", nullptr, "160", "224");
        GeneratePath();
    }
}

void TKMZ::AddPointPlacemark(std::string_view name, const char* visibility, std::string_view paletteX,
                             std::string_view paletteY) {
    const TElement placemark = doc_.Add(points_, "Placemark");
    doc_.Add(placemark, "name", name);
    if (visibility) doc_.Add(placemark, "visibility", visibility);
    // withPic is read for Start and Stop too, so those placemarks also get the balloon and camera
    // icon when it is set.
    if (withPic) {
        // The picture 400 pixels wide. The file name is escaped for the HTML
        // of the balloon, so a name such as "Bob's.jpg" still shows and none
        // can end the CDATA section early.
        scratch_.assign("<![CDATA[<br/><table width='400'><tr><td></td></tr><tr><td><img src='");
        TXmlDocument::AppendEscaped(scratch_, PicName);
        scratch_.append("' width='400'></td></tr></table>]]>");
        doc_.RawText(doc_.Add(placemark, "description"), scratch_);
        AddIconStyle(doc_.Add(placemark, "Style"), iconAddress_ + std::string(CameraIconPath));
    } else {
        const TElement icon = doc_.Add(doc_.Add(doc_.Add(placemark, "Style"), "IconStyle"), "Icon");
        doc_.Add(icon, "href", PaletteIcon);
        doc_.Add(icon, "x", paletteX);
        doc_.Add(icon, "y", paletteY);
        doc_.Add(icon, "w", "32");
        doc_.Add(icon, "h", "32");
    }
    doc_.Add(placemark, "styleUrl", "#track");
    // scratch_ is reused: first for the balloon, then for the tuple built from the text properties
    // as they stand.
    scratch_.assign(Longitude).append(",").append(Latitude).append(",").append(Altitude);
    const TElement point = doc_.Add(placemark, "Point");
    doc_.Add(point, "extrude", "1");
    doc_.Add(point, "coordinates", scratch_);
    doc_.Add(doc_.Add(placemark, "TimeInstant"), "timePosition", TimeStamp);
    // The Start and Stop tuples also go into path_, so the line begins and ends on those
    // placemarks.
    path_.append(scratch_).push_back('\r');
}

void TKMZ::GeneratePath() {
    // Without started_ there is no journey folder to hold a path.
    if (PathGenerated || !started_) return;
    PathGenerated = true;
    // The landmark list is still marked as generated, but no path placemark is written for it.
    if (!IsLandMark) AddPathPlacemark(doc_, journey_, path_);
}

}  // namespace trelvix
