#include "core/export/TGPX.h"

#include "tests/core/export/ExportFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {
namespace {

using test::Expected;
using test::SavedBytes;

// The speed in metres a second under the extensions, as GPX 1.1 allows.
TEST(GPX, OnePointIsSixteenLines) {
    TGPX gpx("Track0512_1430");
    gpx.trkTime = "2008-05-12T14:30:05Z";
    gpx.trkLatitude = "22.618843";
    gpx.trkLongitude = "120.312342";
    gpx.trkAltitude = "35";
    gpx.trkSpeed = "3.5";
    gpx.trkDesc = "lat.=22.618843, lon.=120.312342, Alt.=35m. Speed=12.6km/h.";
    gpx.AddTrackPoint();
    const std::string bytes = SavedBytes(gpx);
    EXPECT_EQ(bytes, Expected("one_point.gpx"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 16);
}

TEST(GPX, NoPointLeavesAnEmptySegment) {
    TGPX gpx("Track0512_1430");
    EXPECT_EQ(SavedBytes(gpx), Expected("no_point.gpx"));
}

// GPX 1.1 has no empty height, time or speed: they are left out.
TEST(GPX, EmptyTextsAreLeftOutAndPointsAreNotMerged) {
    TGPX gpx("Track&<1>");
    gpx.trkTime = "2008-05-12T14:30:05Z";
    gpx.trkLatitude = "22.5";
    gpx.trkLongitude = "120.1";
    gpx.trkDesc = "d";
    gpx.AddTrackPoint();
    gpx.AddTrackPoint();  // the properties stay set
    EXPECT_EQ(SavedBytes(gpx), Expected("empty_elevation.gpx"));
}

TEST(GPX, PropertiesKeepTheirFirst255Characters) {
    const std::string longText(300, '7');
    const std::string kept(255, '7');
    TGPX gpx(longText);
    gpx.trkDesc = longText;
    gpx.AddTrackPoint();
    const std::string bytes = SavedBytes(gpx);
    EXPECT_NE(bytes.find("<name>" + kept + "</name>"), std::string::npos);
    EXPECT_NE(bytes.find("<desc>" + kept + "</desc>"), std::string::npos);
    EXPECT_EQ(bytes.find(kept + "7"), std::string::npos);
}

// Points whose texts need no escaping are written whole at once; one text
// to escape sends the point through the document's elements. Both give the
// same layout: a point with an "&" added to one of its texts writes, less
// that "&amp;", the bytes of the point without it. Cases with each optional
// text left out, mixed in one document and in fragments placed into one.
TEST(GPX, PointsWrittenWholeOrByElementsLookAlike) {
    using TFields = TGPX::TPointFields;
    const TFields full{"2008-05-12T14:30:05Z", "22.618843", "-120.312342", "35", "3.5", "lat.=22.6, Alt.=35m."};
    struct TCase {
        TFields Fields;
        int Escaped;  // the text given an "&": 0 time .. 5 desc
    };
    auto without = [&full](int field) {
        TFields f = full;
        std::string_view* texts[] = {&f.Time, &f.Latitude, &f.Longitude, &f.Altitude, &f.Speed, &f.Desc};
        *texts[field] = {};
        return f;
    };
    const TCase cases[] = {
        {full, 0}, {full, 1}, {full, 2}, {full, 3}, {full, 4}, {full, 5},
        {without(0), 5}, {without(3), 1}, {without(4), 0}, {without(5), 3},
        {TFields{"", "1", "2", "", "", ""}, 1}, {TFields{"", "", "", "", "", ""}, 2},
    };
    std::vector<std::string> texts;  // the texts with their "&", alive while added
    texts.reserve(std::size(cases));
    auto escaped = [&texts](TFields f, int field) {
        std::string_view* t[] = {&f.Time, &f.Latitude, &f.Longitude, &f.Altitude, &f.Speed, &f.Desc};
        texts.push_back(std::string(*t[field]) + "&");
        *t[field] = texts.back();
        return f;
    };
    auto lessAmp = [](std::string bytes) {
        for (size_t at; (at = bytes.find("&amp;")) != std::string::npos;) bytes.erase(at, 5);
        return bytes;
    };
    // Each point alone, and all of them in turns: plain, escaped, plain ...
    for (const TCase& c : cases) {
        TGPX plain("T"), byElements("T");
        plain.AddTrackPoint(c.Fields);
        byElements.AddTrackPoint(escaped(c.Fields, c.Escaped));
        EXPECT_EQ(lessAmp(SavedBytes(byElements)), SavedBytes(plain)) << "case " << (&c - cases);
    }
    TGPX plain("T"), mixed("T"), withFragments("T");
    TGPX part{TGPX::TPointsOnly{}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TFields f = i % 2 ? escaped(cases[i].Fields, cases[i].Escaped) : cases[i].Fields;
        plain.AddTrackPoint(cases[i].Fields);
        mixed.AddTrackPoint(f);
        part.AddTrackPoint(f);
        if (i % 5 == 4) {
            withFragments.AppendTrackPoints(part);
            part = TGPX{TGPX::TPointsOnly{}};
        }
    }
    withFragments.AppendTrackPoints(part);
    const std::string expected = SavedBytes(plain);
    EXPECT_EQ(lessAmp(SavedBytes(mixed)), expected);
    EXPECT_EQ(lessAmp(SavedBytes(withFragments)), expected);
}

}  // namespace
}  // namespace trelvix
