/*
 * Tests TGMap, which builds the map page gmap.html in MapPath through three calls: WriteHeader,
 * any number of WritePhotoMarker, then WriteFooter. Each call reads the public fields set just
 * before it: coordinate strings, PointDateTime, MarkerNo and PhotoFile. The helpers set those
 * fields and call one writer, so each page case is a short script. The page grows in Text() and
 * reaches the file only at the footer, but the header already empties the file, so an unwritable
 * folder fails at the header. UrlEncode and FileUrl are checked for which bytes they keep and
 * which they encode.
 */
#include "core/map/TGMap.h"

#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"
#include "core/map/UrlEncode.h"

#include <gtest/gtest.h>

#include <functional>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::TestData;

// Two seconds apart, used for the start and end points.
const TDateTime T1 = EncodeDateTime({2009, 5, 1, 8, 7, 6});
const TDateTime T3 = EncodeDateTime({2009, 5, 1, 8, 7, 8});

struct TPoint {
    std::string lat, lon;
    TDateTime time;
};

void Header(TGMap& map, const TPoint& p) {
    map.StartLatitude = p.lat;
    map.StartLongitude = p.lon;
    map.PointDateTime = p.time;
    map.WriteHeader();
}
void Photo(TGMap& map, int32_t no, const TPoint& p, const std::string& file) {
    map.MarkerNo = no;
    map.PhotoLatitude = p.lat;
    map.PhotoLongitude = p.lon;
    map.PointDateTime = p.time;
    map.PhotoFile = file;
    map.WritePhotoMarker();
}
void Footer(TGMap& map, int32_t no, const TPoint& p, int32_t w, int32_t h) {
    map.MarkerNo = no;
    map.PointDateTime = p.time;
    map.EndLatitude = p.lat;
    map.EndLongitude = p.lon;
    map.WriteFooter(w, h);
}

// The name of the expected page under map/ in the test data, and the calls that write that page.
struct TPageCase {
    const char* expected;
    std::function<void(TGMap&)> write;
};

class GMapPage : public ::testing::TestWithParam<TPageCase> {};

TEST_P(GMapPage, WritesTheWholePageLineForLine) {
    test::TTempDir dir;
    TGMap map;
    map.MapPath = dir.Path();
    GetParam().write(map);
    // The page is compared byte for byte, so any change to its text, line ends included, fails
    // here.
    EXPECT_EQ(ReadBytes(dir / "gmap.html"), TestData(std::string("map/") + GetParam().expected));
}

const TPoint Taipei{"22.618843", "120.312342", T1};

INSTANTIATE_TEST_SUITE_P(
    Pages, GMapPage,
    ::testing::Values(
        // Start and end on one point: the end marker is number 1 and takes
        // over the start marker's variables.
        TPageCase{"one-point.html", [](TGMap& m) { Header(m, Taipei); Footer(m, 1, Taipei, 660, 480); }},
        TPageCase{"photos-first-last.html",
                  [](TGMap& m) {
                      const TPoint first{"22.5", "120.25", T1}, last{"22.50002", "120.25003", T3};
                      Header(m, first);
                      Photo(m, 1, first, "/home/ann/Trips/TempPhoto/1.jpg");
                      Photo(m, 3, last, "/home/ann/Trips/TempPhoto/3.jpg");
                      Footer(m, 3, last, 800, 600);
                  }},
        TPageCase{"no-photos.html",
                  [](TGMap& m) {
                      // A southern latitude, a longitude in exponent form and a zero longitude,
                      // with no photo between header and footer, ending with marker 2.
                      Header(m, {"-33.8688", "1E-6", T1});
                      Footer(m, 2, {"-33.86885", "0", T3}, 800, 600);
                  }},
        TPageCase{"photo-path.html",
                  [](TGMap& m) {
                      const TPoint second{"22.50001", "120.25002", T1};
                      Header(m, {"22.5", "120.25", T1});
                      Photo(m, 2, second, "/home/ann/My Trips/Sommer-2009/caf\xE9/TempPhoto/2.jpg");
                      Footer(m, 2, second, 800, 600);
                  }},
        // A browser 20 pixels wide or less gives a map area of no or negative width.
        TPageCase{"narrow.html", [](TGMap& m) {
                      const TPoint p{"22.5", "120.25", T1};
                      Header(m, p);
                      Footer(m, 1, p, 20, 5);
                  }}));

// An older file is emptied at the header, and the page appears only once the footer is written,
// equal to Text().
TEST(GMap, PageIsEmptyOnDiskUntilTheFooter) {
    test::TTempDir dir;
    test::WriteBytes(dir / "gmap.html", "an older page");
    TGMap map;
    map.MapPath = dir.Path();
    Header(map, Taipei);
    Photo(map, 2, Taipei, "/tmp/2.jpg");
    EXPECT_EQ(ReadBytes(dir / "gmap.html"), "");
    Footer(map, 2, Taipei, 100, 100);
    EXPECT_EQ(ReadBytes(dir / "gmap.html"), map.Text());
}

TEST(GMap, AFolderThatCannotBeWrittenFailsAtTheHeader) {
    test::TTempDir dir;
    test::WriteBytes(dir / "plain", "");
    TGMap map;
    // Creating plain/gmap.html fails because plain is a file, and the error message must name that
    // full path.
    map.MapPath = dir / "plain";  // a file, not a folder
    try {
        Header(map, Taipei);
        FAIL() << "no error";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.Kind(), TErrorKind::FileWrite);
        EXPECT_NE(std::string(e.what()).find((dir / "plain" / "gmap.html").string()), std::string::npos) << e.what();
    }
}

// The service's base address, port included, prefixes both the script address, whose query is
// escaped as &amp;, and the icon files.
TEST(GMap, AnotherServiceAddressNamesScriptAndIcons) {
    test::TTempDir dir;
    TMapService service;
    service.BaseAddress = "http://maps.example.org:8080";
    TGMap map(service);
    map.MapPath = dir.Path();
    Header(map, Taipei);
    const std::string& page = map.Text();
    EXPECT_NE(page.find("\r\n<script src=\"http://maps.example.org:8080/maps?file=api&amp;v=2&amp;\" "
                        "type=\"text/javascript\"></script>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("\r\nStartIcon.shadow = \"http://maps.example.org:8080/mapfiles/kml/pushpin/"
                        "blue-pushpin_maps.shadow.png\";\r\n"),
              std::string::npos);
}

struct TEncodeCase {
    std::string text;
    bool blankAsPlus;
    std::string expected;
};

// Only letters, digits, '.', ':' and '/' stay as they are. Every other byte becomes % and two
// upper-case hex digits, '-', '_' and '~' included, and bytes above 0x7F are encoded one by one. A
// blank becomes + when blankAsPlus is set, and %20 otherwise.
TEST(UrlEncode, KeepsLettersDigitsDotColonSlashAndEncodesTheRest) {
    const TEncodeCase cases[] = {
        {"", false, ""},
        {"/home/ann/My Trips/TempPhoto/12.jpg", false, "/home/ann/My%20Trips/TempPhoto/12.jpg"},
        {"/home/ann/My Trips/TempPhoto/12.jpg", true, "/home/ann/My+Trips/TempPhoto/12.jpg"},
        {"AZaz09.:/", false, "AZaz09.:/"},
        {"a-b_c'd%e~f", false, "a%2Db%5Fc%27d%25e%7Ef"},
        // The backslash is an ordinary byte on Linux.
        {"C:\\Trips", false, "C:%5CTrips"},
        {std::string("caf\xE9\x01\xFF\t", 7), false, "caf%E9%01%FF%09"},
        {"  ", true, "++"},
    };
    for (const TEncodeCase& c : cases) EXPECT_EQ(UrlEncode(c.text, c.blankAsPlus), c.expected) << c.text;
}

TEST(UrlEncode, FileAddressIsFileSchemeAndEncodedAbsolutePath) {
    EXPECT_EQ(FileUrl("/home/ann/My Trips/TempPhoto/3.jpg"), "file:///home/ann/My%20Trips/TempPhoto/3.jpg");
    EXPECT_EQ(FileUrl("/home/ann/Fahrt-1/gmap.html"), "file:///home/ann/Fahrt%2D1/gmap.html");
}

}  // namespace
}  // namespace trelvix
