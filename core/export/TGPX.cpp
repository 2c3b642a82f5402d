/*
 * Builds GPX XML through TXmlDocument. The named constructor makes gpx, trk, name and trkseg. The
 * TPointsOnly constructor makes a bare fragment whose root stands for the segment, so points can
 * be formatted in another document and placed here by AppendTrackPoints. Each point's texts are
 * cut to the kept length. If no text needs escaping, the trkpt is written as finished text
 * straight into the segment's children; otherwise it is built element by element.
 */
#include "core/export/TGPX.h"

#include "core/export/TTextBuffer.h"

namespace trelvix {

namespace {
constexpr const char* SchemaLocation = "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd";
// The segment lies at depth 2: gpx, trk, trkseg.
constexpr size_t SegmentDepth = 2;
}  // namespace

TGPX::TGPX(std::string_view trackName) : doc_("gpx") {
    const auto gpx = doc_.Root();
    doc_.Attribute(gpx, "version", "1.1");
    doc_.Attribute(gpx, "creator", "Trelvix");
    doc_.Attribute(gpx, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    doc_.Attribute(gpx, "xmlns", "http://www.topografix.com/GPX/1/1");
    doc_.Attribute(gpx, "xmlns:trelvix", ExtensionNamespace);
    doc_.Attribute(gpx, "xsi:schemaLocation", SchemaLocation);
    trk_ = doc_.Add(gpx, "trk");
    doc_.Add(trk_, "name", TPropertyText(trackName));
    trkseg_ = doc_.Add(trk_, "trkseg");
}

// A fragment has no track element, so trk_ is 0; a root at depth 2 indents its points as the
// segment's children.
TGPX::TGPX(TPointsOnly) : doc_(TXmlDocument::TFragment{SegmentDepth}), trk_(0), trkseg_(doc_.Root()) {}

void TGPX::AppendTrackPoints(TGPX& points) { doc_.AppendChildren(trkseg_, points.doc_); }

void TGPX::AddTrackPoint() {
    AddTrackPoint({trkTime, trkLatitude, trkLongitude, trkAltitude, trkSpeed, trkDesc});
}

void TGPX::AddTrackPoint(const TPointFields& fields) {
    // This is the same cut the properties make, so both AddTrackPoint overloads produce the same
    // output.
    auto kept = [](std::string_view text) { return text.substr(0, TPropertyText::CutLength(text)); };
    const TPointFields cut{kept(fields.Time),  kept(fields.Latitude), kept(fields.Longitude),
                           kept(fields.Altitude), kept(fields.Speed), kept(fields.Desc)};
    // A single text that needs escaping sends the whole point down the element-by-element path.
    if (TXmlDocument::Plain(cut.Time) && TXmlDocument::Plain(cut.Latitude) && TXmlDocument::Plain(cut.Longitude) &&
        TXmlDocument::Plain(cut.Altitude) && TXmlDocument::Plain(cut.Speed) && TXmlDocument::Plain(cut.Desc)) {
        AddPlainTrackPoint(cut);
        return;
    }
    const auto trkpt = doc_.Add(trkseg_, "trkpt");
    doc_.Attribute(trkpt, "lat", cut.Latitude);
    doc_.Attribute(trkpt, "lon", cut.Longitude);
    // GPX 1.1 has no empty height or time, and no speed of its own: the
    // speed stands in the extensions, in metres a second.
    if (!cut.Altitude.empty()) doc_.Add(trkpt, "ele", cut.Altitude);
    if (!cut.Time.empty()) doc_.Add(trkpt, "time", cut.Time);
    // desc is written even when it is empty.
    doc_.Add(trkpt, "desc", cut.Desc);
    if (!cut.Speed.empty()) doc_.Add(doc_.Add(trkpt, "extensions"), "trelvix:speed", cut.Speed);
}

// The trkpt the document's elements above make of texts that need no
// escaping (numbers and times, nearly always), written whole at once: a
// million points would otherwise take six million elements one by one.
void TGPX::AddPlainTrackPoint(const TPointFields& f) {
    std::string& out = doc_.ChildrenText(trkseg_);
    // A pointIndent_ of 0 means the indent is not yet known; it is looked up once, at the first
    // plain point.
    if (pointIndent_ == 0) pointIndent_ = doc_.ChildIndent(trkseg_);
    static constexpr std::string_view Spaces = "                                ";
    const std::string_view i1 = Spaces.substr(0, pointIndent_), i2 = Spaces.substr(0, pointIndent_ + 2),
                           i3 = Spaces.substr(0, pointIndent_ + 4);
    // The indent runs are bounded by eight copies of Spaces (i1 twice, i2 up to five times, i3
    // once), and the fixed tags fit within 256, so the writes never pass the end of point_.
    const size_t room = f.Time.size() + f.Latitude.size() + f.Longitude.size() + f.Altitude.size() +
                        f.Speed.size() + f.Desc.size() + 8 * Spaces.size() + 256;
    // point_ only grows and is reused for every point, so a point seldom needs a new allocation.
    if (point_.size() < room) point_.resize(room);
    char* const start = point_.data();
    char* t = PutText(start, i1);
    t = PutText(t, "<trkpt lat=\"");
    t = PutText(t, f.Latitude);
    t = PutText(t, "\" lon=\"");
    t = PutText(t, f.Longitude);
    // Each line ends in CR LF.
    t = PutText(t, "\">\r\n");
    if (!f.Altitude.empty()) {
        t = PutText(PutText(t, i2), "<ele>");
        t = PutText(PutText(t, f.Altitude), "</ele>\r\n");
    }
    if (!f.Time.empty()) {
        t = PutText(PutText(t, i2), "<time>");
        t = PutText(PutText(t, f.Time), "</time>\r\n");
    }
    t = PutText(t, i2);
    if (f.Desc.empty()) {
        t = PutText(t, "<desc/>\r\n");
    } else {
        t = PutText(PutText(PutText(t, "<desc>"), f.Desc), "</desc>\r\n");
    }
    if (!f.Speed.empty()) {
        t = PutText(PutText(t, i2), "<extensions>\r\n");
        t = PutText(PutText(t, i3), "<trelvix:speed>");
        t = PutText(PutText(t, f.Speed), "</trelvix:speed>\r\n");
        t = PutText(PutText(t, i2), "</extensions>\r\n");
    }
    t = PutText(PutText(t, i1), "</trkpt>\r\n");
    // Only the bytes actually written, from start to t, go into the segment's children text.
    out.append(start, t);
    doc_.ChildrenAppended();
}

void TGPX::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
