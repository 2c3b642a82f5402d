// The map page in a real browser: a journey is walked into a page in a
// temporary working folder, its track is written beside it, and the page is
// asked what it drew. Runs under xvfb-run (registered on its own in CTest).
#include "tests/ui/map/PageScript.h"
#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "ui/map/TMapBrowser.h"
#include "core/datamodule/TdmVelmora.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

struct TJourney {
    const char* name;
    int points;
    std::vector<int> photoPositions;  // 1-based
    bool zigzag;                      // every point a corner, or all on one straight line
    bool southWest;
};

std::string NavLog(const TJourney& j) {
    std::string log;
    for (int i = 0; i < j.points; ++i) {
        const double lat = 22.5 + i * 0.0002;
        const double lon = 120.25 + (j.zigzag ? (i % 2) * 0.0003 : i * 0.0002);
        const bool photo = std::find(j.photoPositions.begin(), j.photoPositions.end(), i + 1) != j.photoPositions.end();
        char line[200];
        std::snprintf(line, sizeof line, "2009/05/01 %02d:%02d:%02d,%.4f,%s,%.4f,%s,%d,%d.5,1,1,%s,%s,\r\n",
                      8 + i / 3600, i / 60 % 60, i % 60, lon, j.southWest ? "W" : "E", lat,
                      j.southWest ? "S" : "N", 10 + i, i % 40, photo ? "/nonexistent/photos" : "",
                      photo ? "p.jpg" : "");
        log += line;
    }
    return log;
}

// Walks the journey's log in `work` into a page and its track (without
// gmap.bin when `withTrack` is false) and shows it in the browser; false
// when the page did not load.
bool ShowWalkedPage(TMapBrowser& browser, const std::filesystem::path& work, const TJourney& j,
                    bool withTrack = true) {
    std::filesystem::create_directories(work);
    std::ofstream(work / "gps_log.nav", std::ios::binary) << NavLog(j);
    TdmVelmora dm;
    dm.LoadNav(work / "gps_log.nav");
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), size_t(j.points));
    MakeGoogleMap(dm, {work, 640, 480, TMapService{}});
    WriteMapTrack(dm, work);
    if (!withTrack) std::filesystem::remove(work / "gmap.bin");

    browser.resize(640, 480);
    browser.show();
    bool loaded = false;
    QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool ok) {
        if (browser.url().isLocalFile()) loaded = ok;
    });
    browser.ShowPage(work);
    return QTest::qWaitFor([&] { return loaded; }, 60000);
}

// What the page reports it drew, once `done` holds for it; nullopt (and
// the last report in `last`) when it never does.
std::optional<QJsonObject> PageStats(TMapBrowser& browser, const std::function<bool(const QJsonObject&)>& done,
                                     QJsonObject& last) {
    const bool held = QTest::qWaitFor(
        [&] {
            const QVariant v = Ask(browser.page(), "typeof TrelvixMap == 'undefined' ? '{}' : "
                                                   "JSON.stringify(TrelvixMap.stats())");
            last = QJsonDocument::fromJson(v.toString().toUtf8()).object();
            return done(last);
        },
        30000);
    return held ? std::optional(last) : std::nullopt;
}

bool BasemapBuilt(const QJsonObject& stats) { return stats.value("basemap").toObject().value("loaded").toBool(); }

class MapBrowser : public ::testing::TestWithParam<TJourney> {};

TEST_P(MapBrowser, DrawsTheJourneysMarkersAndLine) {
    const TJourney& j = GetParam();
    QTemporaryDir dir;
    TMapBrowser browser;
    ASSERT_TRUE(ShowWalkedPage(browser, std::filesystem::path(dir.path().toStdString()) / "My Trips-1", j))
        << "the page did not load";

    // The line comes from gmap.bin, fetched after the page has loaded, and is
    // painted on the map's canvas in the next frame.
    QJsonObject stats;
    ASSERT_TRUE(PageStats(browser, [](const QJsonObject& s) { return s.value("linesPainted").toInt() >= 1; }, stats))
        << QJsonDocument(stats).toJson().toStdString();

    // Start and end markers (one point still gets both) and one per photo.
    const int markers = 2 + int(j.photoPositions.size());
    EXPECT_EQ(stats.value("maps").toInt(), 1);
    EXPECT_EQ(stats.value("markers").toInt(), markers);
    EXPECT_EQ(stats.value("markerImages").toInt(), markers);
    EXPECT_EQ(stats.value("polylines").toInt(), 1);
    EXPECT_EQ(stats.value("linesPainted").toInt(), 1);
    EXPECT_EQ(stats.value("sourcePoints").toInt(), j.points);
    // The line holds every point and is thinned for the zoom level as it is
    // painted: a straight line down to its ends, corners at most to each point.
    EXPECT_EQ(stats.value("polylinePoints").toInt(), j.points);
    if (!j.zigzag) {
        EXPECT_EQ(stats.value("paintedPoints").toInt(), 2);
    }
    EXPECT_GE(stats.value("paintedPoints").toInt(), std::min(j.points, 2));
    EXPECT_LE(stats.value("paintedPoints").toInt(), j.points);

    // Markers and line lie on the same side of the globe, where the log says.
    const QVariant ends = Ask(browser.page(),
                              "(function () { var m = TrelvixMap.maps[0], o = m.overlays;"
                              " var line = o[o.length - 1], start = o[0].getLatLng();"
                              " return [start.lat(), start.lng(), line.getVertex(0).lat(), line.getVertex(0).lng(),"
                              " m.getCenter().lat()]; })()");
    const QVariantList v = ends.toList();
    ASSERT_EQ(v.size(), 5);
    const double sign = j.southWest ? -1 : 1;
    EXPECT_DOUBLE_EQ(v[0].toDouble(), sign * 22.5);
    EXPECT_DOUBLE_EQ(v[1].toDouble(), sign * 120.25);
    EXPECT_DOUBLE_EQ(v[2].toDouble(), v[0].toDouble());
    EXPECT_DOUBLE_EQ(v[3].toDouble(), v[1].toDouble());
    EXPECT_NEAR(v[4].toDouble(), sign * 22.5, 1e-6);

    // The line runs from the journey's first point to its last, and its paint
    // begins and ends on their pixels.
    const QVariantList line = Ask(browser.page(),
                                  "(function () { var m = TrelvixMap.maps[0], o = m.overlays, line = o[o.length - 1];"
                                  " var first = line.getVertex(0), last = line.getVertex(line.getVertexCount() - 1);"
                                  " var a = m.leaflet.latLngToLayerPoint([first.lat(), first.lng()]);"
                                  " var b = m.leaflet.latLngToLayerPoint([last.lat(), last.lng()]);"
                                  " var t = line.leaflet, n = t._xs.length;"
                                  " return [last.lat(), last.lng(), a.x - t._xs[0], a.y - t._ys[0],"
                                  " b.x - t._xs[n - 1], b.y - t._ys[n - 1]]; })()")
                                  .toList();
    ASSERT_EQ(line.size(), 6);
    EXPECT_NEAR(line[0].toDouble(), sign * (22.5 + (j.points - 1) * 0.0002), 1e-9);
    const double lastLon = 120.25 + (j.zigzag ? ((j.points - 1) % 2) * 0.0003 : (j.points - 1) * 0.0002);
    EXPECT_NEAR(line[1].toDouble(), sign * lastLon, 1e-9);
    for (int k = 2; k < 6; ++k) EXPECT_EQ(line[k].toDouble(), 0.0) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, MapBrowser,
    ::testing::Values(TJourney{"OnePoint", 1, {1}, true, false},
                      TJourney{"ZigzagWithPhotosFirstAndLast", 60, {1, 30, 60}, true, false},
                      TJourney{"StraightLineThinnedToItsEnds", 500, {}, false, false},
                      TJourney{"SouthWest", 40, {7}, true, true}),
    [](const ::testing::TestParamInfo<TJourney>& info) { return std::string(info.param.name); });

// A page whose track file is missing draws its markers and no line, and
// its basemap does not wait for the track that never comes.
TEST(MapWithoutTrackBrowser, MarkersAndBasemapWithoutALine) {
    QTemporaryDir dir;
    TMapBrowser browser;
    ASSERT_TRUE(ShowWalkedPage(browser, std::filesystem::path(dir.path().toStdString()) / "trip",
                               TJourney{"Zigzag", 30, {12}, true, false}, false));
    QJsonObject stats;
    ASSERT_TRUE(PageStats(browser, BasemapBuilt, stats)) << QJsonDocument(stats).toJson().toStdString();
    EXPECT_EQ(stats.value("markers").toInt(), 3);  // start, photo, end
    EXPECT_EQ(stats.value("polylines").toInt(), 0);
    EXPECT_EQ(stats.value("linesPainted").toInt(), 0);
}

// Without tiles (the tile server is not reached) the world is
// drawn under the track: land where there is land, water where there is sea,
// on the online map and on the offline basemap the layer button offers.
TEST(MapBasemapBrowser, WorldUnderTheTrackWithoutTiles) {
    QTemporaryDir dir;
    TMapService unreachable;
    unreachable.TileServer = "http://127.0.0.1:1/{z}/{x}/{y}.png";  // nothing listens on port 1
    TMapBrowser browser(unreachable);
    ASSERT_TRUE(ShowWalkedPage(browser, std::filesystem::path(dir.path().toStdString()) / "trip",
                               TJourney{"Line", 20, {}, false, false}));
    QJsonObject stats;
    ASSERT_TRUE(PageStats(browser, BasemapBuilt, stats)) << QJsonDocument(stats).toJson().toStdString();
    QJsonObject basemap = stats.value("basemap").toObject();
    // Built after the page's track was painted: the line does not wait for it.
    const QJsonObject timings = stats.value("timings").toObject();
    ASSERT_TRUE(timings.value("painted").isDouble());
    EXPECT_LT(timings.value("painted").toDouble(), basemap.value("builtAt").toDouble());
    const QJsonObject counts = basemap.value("counts").toObject();
    EXPECT_GT(counts.value("land").toInt(), 1000);  // polygons of land, islands included
    EXPECT_GT(counts.value("lakes").toInt(), 100);
    EXPECT_GT(counts.value("coastlines").toInt(), 1000);
    EXPECT_GT(counts.value("borders").toInt(), 300);  // arcs two countries share
    EXPECT_TRUE(basemap.value("shown").toBool());
    EXPECT_TRUE(basemap.value("tiles").toBool());  // the online map, its tiles missing
    EXPECT_EQ(Ask(browser.page(), "Array.prototype.map.call(document.querySelectorAll("
                                  "'.leaflet-control-layers-base label span'), function (s) { return s.textContent.trim(); })"
                                  ".join('|')").toString(),
              "Online map|Offline basemap");

    // The colour at the middle of the map (the page's map sits 8 pixels in).
    auto middle = [&] {
        const QVariantList size = Ask(browser.page(), "var s = TrelvixMap.maps[0].leaflet.getSize(); [s.x, s.y]").toList();
        return browser.grab().toImage().pixelColor(8 + size.value(0).toInt() / 2, 8 + size.value(1).toInt() / 2).name();
    };
    const QString land = "#f3f0e6", water = "#b5d0e0";
    struct {
        const char* view;
        QString colour;
    } places[] = {{"[50.5, 10.5], 4", land},     // Germany
                  {"[40, -40], 4", water},       // the Atlantic
                  {"[-26, 134], 3", land},       // Australia
                  {"[41.8, -87.5], 7", water}};  // Lake Michigan
    for (const auto& place : places) {
        Ask(browser.page(), QString("TrelvixMap.maps[0].leaflet.setView(%1, {reset: true}); true").arg(place.view));
        EXPECT_TRUE(QTest::qWaitFor([&] { return middle() == place.colour; }, 10000)) << place.view << " " << middle().toStdString();
    }

    // The offline basemap alone, chosen with the layer button.
    Ask(browser.page(), "document.querySelectorAll('.leaflet-control-layers-base input')[1].click(); true");
    basemap = QJsonDocument::fromJson(Ask(browser.page(), "JSON.stringify(TrelvixMap.stats().basemap)").toString().toUtf8()).object();
    EXPECT_TRUE(basemap.value("shown").toBool());
    EXPECT_FALSE(basemap.value("tiles").toBool());
    Ask(browser.page(), "TrelvixMap.maps[0].leaflet.setView([50.5, 10.5], 4, {reset: true}); true");
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle() == land; }, 10000)) << middle().toStdString();
}

}  // namespace
}  // namespace trelvix::ui
