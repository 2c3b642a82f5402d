// The map view of the main window: when the map button walks the selection,
// what the walk leaves in the working folder, how a failure ends; the speed
// and altitude buttons fill the charts without a walk or a file. Tests that show the page in the browser
// are in the *Browser suite, which runs under xvfb-run.
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/map/PageScript.h"

#include "ui/charts/TChartsArea.h"
#include "ui/map/TMapBrowser.h"
#include "ui/map/TMapViewDriver.h"
#include "ui/stats/TTrackChart.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/app/DateTime.h"

#include <QChart>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>

namespace trelvix::ui::test {

namespace {

const QString FirstJourney = "001.2009/06/01 10:00:00";
const QString SecondJourney = "002.2009/06/02 08:00:00";

class MapView : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        // Two journeys, each with one photograph (a JPEG start, enough to be copied); the first at position 2.
        QDir(work_.path()).mkdir("photos");
        WritePhoto("a.jpg", "\xFF\xD8\xFF" "photo a");
        WritePhoto("b.jpg", "\xFF\xD8\xFF" "photo b");
        const QByteArray photos = QFile::encodeName(WorkPath("photos"));
        QFile log(WorkPath("trips.nav"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("2009/06/01 10:00:00,120.3,E,22.6,N,10,12.5,1,1,,,\r\n"
                  "2009/06/01 10:00:05,120.3001,E,22.6001,N,11,13.5,1,1," + photos + ",a.jpg,\r\n"
                  "2009/06/01 10:00:10,120.3002,E,22.6002,N,12,7,1,1,,,\r\n"
                  "2009/06/02 08:00:00,120.4,E,22.7,N,20,3,1,2,,,\r\n"
                  "2009/06/02 08:00:05,120.4001,E,22.7001,N,21,4,1,2," + photos + ",b.jpg,\r\n");
        log.close();
        OpenLog(WorkPath("trips.nav"));
        Select(FirstJourney);
    }
    void WritePhoto(const QString& name, const QByteArray& bytes) {
        QFile f(WorkPath("photos/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TMapViewDriver& Driver() const { return *Window().findChild<TMapViewDriver*>("MapView"); }
    std::vector<QWidget*> Controls() const {
        return {Window().PanelTree, Window().PanelToolbar, Window().PanelFilter, Named("sPanel5")};
    }
    static std::vector<double> Ys(const TTrackChart& chart) {
        std::vector<double> ys;
        for (int i = 0; i < chart.PointCount(); ++i) ys.push_back(chart.YAt(i));
        return ys;
    }
};

}  // namespace

TEST_F(MapView, OfflineWalkWritesThePageWithTheControlsHeld) {
    std::vector<bool> enabledDuringWalk;
    Driver().Online = [&] {
        for (QWidget* c : Controls()) enabledDuringWalk.push_back(c->isEnabled());
        return false;
    };
    Window().ButtonGMap->click();

    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(enabledDuringWalk, std::vector<bool>(4, false));
    for (QWidget* c : Controls()) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(Window().FrontPanel(), Window().spnlGoogleMap);
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.html")));
    EXPECT_EQ(ReadFile(WorkPath("TempPhoto/2.jpg")), "\xFF\xD8\xFF" "photo a");
    EXPECT_EQ(QDir(WorkPath("TempPhoto")).entryList(QDir::Files), QStringList({"2.jpg"}));
    // The walk leaves the charts to the charts area.
    EXPECT_EQ(Driver().ChartSpeed()->PointCount(), 0);
    EXPECT_EQ(Window().sGauge1->maximum(), 3);
    EXPECT_EQ(Window().sGauge1->value(), 3);
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 0u);  // the walk hands the cursor back where it was
    // Offline: no track, no browser, and the next press walks again.
    EXPECT_FALSE(QFile::exists(WorkPath("gmap.bin")));
    EXPECT_FALSE(QFile::exists(WorkPath("gmap.gpx")));
    EXPECT_EQ(Driver().Browser(), nullptr);
    EXPECT_FALSE(Dm().Flags.MapCurrent);
    EXPECT_EQ(Dm().Flags.MappedNodeIndex, -1);
    ASSERT_TRUE(QFile::remove(WorkPath("gmap.html")));
    Window().ButtonGMap->click();
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.html")));
}

// "Speed" and "Altitude" fill both charts from the selection without a walk:
// no file in the working folder, the cursor and the map's flags as they
// were. A press on a chart still current fills nothing again; another
// selection makes the charts out of date.
TEST_F(MapView, TheChartButtonsFillTheChartsWithoutWalkingOrWriting) {
    Driver().Online = [] { return true; };
    const QStringList before = QDir(work_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    TTrackGrid* grid = Window().dbgrd1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_EQ(Dm().CDSVelmora.RecNo(), 1u);
    auto* charts = Window().findChild<TChartsArea*>("Charts");
    ASSERT_NE(charts, nullptr);
    EXPECT_FALSE(charts->Current());

    Window().ButtonSpeed->click();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(Window().FrontPanel(), Window().spnlSpeed);
    // One pair per point; speeds rounded halves to even.
    EXPECT_EQ(Ys(*Driver().ChartSpeed()), (std::vector<double>{12, 14, 7}));
    EXPECT_EQ(Ys(*Driver().ChartAltitude()), (std::vector<double>{10, 11, 12}));
    EXPECT_TRUE(charts->Current());
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 1u);
    EXPECT_FALSE(Dm().Flags.MapCurrent);
    EXPECT_EQ(Dm().Flags.MappedNodeIndex, -1);
    EXPECT_EQ(Driver().Browser(), nullptr);

    Select(SecondJourney);
    EXPECT_FALSE(charts->Current());
    Window().ButtonAltitude->click();
    EXPECT_EQ(Window().FrontPanel(), Window().spnlAltitude);
    EXPECT_EQ(Ys(*Driver().ChartAltitude()), (std::vector<double>{20, 21}));
    EXPECT_EQ(Ys(*Driver().ChartSpeed()), (std::vector<double>{3, 4}));
    EXPECT_TRUE(charts->Current());
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// Drawing the map and charts leaves the shared cursor on the row the user
// chose in the grid, not on the journey's last point.
TEST_F(MapView, DrawingKeepsTheCursorWhereTheUserLeftIt) {
    Driver().Online = [] { return false; };
    TTrackGrid* grid = Window().dbgrd1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_EQ(Dm().CDSVelmora.RecNo(), 1u);
    Window().ButtonGMap->click();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 1u);
    Named<QToolButton>("ButtonGPSData")->click();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(Driver().ChartSpeed()->CursorTime(), std::optional<TDateTime>(EncodeDate(2009, 6, 1) + EncodeTime(10, 0, 5)));
}

// The speed chart keeps its title and axis labels when the photo panel or
// the filter bar opens and the chart shrinks: dark text pixels stay above
// the plot (the title) and below it (the time labels).
TEST_F(MapView, TheSpeedChartKeepsItsTitleAndAxesWhenAPanelOpens) {
    Driver().Online = [] { return false; };
    Window().ButtonSpeed->click();
    TTrackChart& chart = *Driver().ChartSpeed();
    auto textPixels = [&](bool above) {
        QTest::qWait(50);
        const QImage shot = chart.grab().toImage();
        const QRect plot = chart.mapFromScene(chart.chart()->mapRectToScene(chart.chart()->plotArea())).boundingRect();
        const QRect band = above ? QRect(0, 0, shot.width(), plot.top() - 2)
                                 : QRect(0, plot.bottom() + 3, shot.width(), shot.height() - plot.bottom() - 3);
        int dark = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) dark += qGray(shot.pixel(x, y)) < 110;
        return dark;
    };
    ASSERT_GT(textPixels(true), 20);
    ASSERT_GT(textPixels(false), 200);
    PickFromViewMenu(Window(), Named<QAction>("ActionPhotoPanel"));
    ASSERT_TRUE(Window().sPanel2->isVisible());
    EXPECT_GT(textPixels(true), 20) << "the title";
    EXPECT_GT(textPixels(false), 200) << "the time labels";
    PickFromViewMenu(Window(), Named<QAction>("ActionFilterBar"));
    ASSERT_TRUE(Window().PanelFilter->isVisible());
    EXPECT_GT(textPixels(true), 20) << "the title";
    EXPECT_GT(textPixels(false), 200) << "the time labels";
}

TEST_F(MapView, NothingIsWalkedWithoutPoints) {
    Driver().Online = [] { return false; };
    Dm().CDSVelmora.Close();
    Window().ButtonGMap->click();
    EXPECT_FALSE(QFile::exists(WorkPath("gmap.html")));
    EXPECT_EQ(Driver().ChartSpeed()->PointCount(), 0);
    EXPECT_TRUE(desktop_->Errors.isEmpty());
}

// A file the walk must write is taken by a folder of that name, which fails
// for root too.
TEST_F(MapView, FailedWalkReleasesTheControlsAndNamesTheFile) {
    for (const char* blocked : {"gmap.html", "gmap.bin", "gmap.gpx"}) {
        SCOPED_TRACE(blocked);
        desktop_->Errors.clear();
        ASSERT_TRUE(QDir(work_.path()).mkdir(blocked));
        Driver().Online = [] { return true; };
        Window().ButtonGMap->click();
        ASSERT_EQ(desktop_->Errors.size(), 1);
        EXPECT_TRUE(desktop_->Errors.front().contains(WorkPath(blocked))) << desktop_->Errors.front().toStdString();
        for (QWidget* c : Controls()) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(Dm().Flags.MapCurrent);
        EXPECT_EQ(Dm().Flags.MappedNodeIndex, -1);
        EXPECT_EQ(Driver().Browser(), nullptr);
        ASSERT_TRUE(QDir(work_.path()).rmdir(blocked));
    }
}

namespace {

class MapViewBrowser : public MapView {
protected:
    // What the page reports it drew, once its line is there.
    QJsonObject DrawnStats() {
        QJsonObject stats;
        const bool drawn = QTest::qWaitFor(
            [&] {
                bool answered = false;
                Driver().Browser()->page()->runJavaScript(
                    "typeof TrelvixMap == 'undefined' ? '{}' : JSON.stringify(TrelvixMap.stats())",
                    [&](const QVariant& v) {
                        stats = QJsonDocument::fromJson(v.toString().toUtf8()).object();
                        answered = true;
                    });
                return QTest::qWaitFor([&] { return answered; }, 10000) && stats.value("polylines").toInt() >= 1;
            },
            60000);
        if (!drawn) ADD_FAILURE() << "no line drawn: " << QJsonDocument(stats).toJson().toStdString();
        return stats;
    }
};

}  // namespace

TEST_F(MapViewBrowser, MapButtonWalksOnceUntilTheTreeChanges) {
    Window().ButtonGMap->click();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.html")));
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.bin")));
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.gpx")));
    EXPECT_TRUE(QFile::exists(WorkPath("PolylineEncoder.js")));
    EXPECT_EQ(ReadFile(WorkPath("TempPhoto/2.jpg")), "\xFF\xD8\xFF" "photo a");
    EXPECT_TRUE(Dm().Flags.MapCurrent);
    EXPECT_EQ(Dm().Flags.MappedNodeIndex, Window().SelectedNodeAbsoluteIndex());
    ASSERT_NE(Driver().Browser(), nullptr);
    EXPECT_EQ(Driver().Browser()->parentWidget(), Window().spnlGoogleMap);
    const QUrl page = TMapBrowser::PageAddress(work_.path().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Driver().Browser()->url() == page; }, 30000))
        << Driver().Browser()->url().toString().toStdString();
    QJsonObject stats = DrawnStats();
    EXPECT_EQ(stats.value("markers").toInt(), 3);  // start, photo, end
    EXPECT_EQ(stats.value("sourcePoints").toInt(), 3);

    // The same node again: nothing is walked.
    ASSERT_TRUE(QFile::remove(WorkPath("gmap.html")));
    Window().ButtonSpeed->click();
    Window().ButtonGMap->click();
    EXPECT_FALSE(QFile::exists(WorkPath("gmap.html")));

    // Another node clears the flag; the next press walks its points.
    int pageLoads = 0;
    QObject::connect(Driver().Browser(), &QWebEngineView::loadFinished, [&](bool ok) {
        if (ok && Driver().Browser()->url() == page) ++pageLoads;
    });
    Select(SecondJourney);
    EXPECT_FALSE(Dm().Flags.MapCurrent);
    Window().ButtonGMap->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageLoads == 1; }, 30000));
    EXPECT_TRUE(QFile::exists(WorkPath("gmap.html")));
    EXPECT_EQ(QDir(WorkPath("TempPhoto")).entryList(QDir::Files), QStringList({"2.jpg"}));
    EXPECT_EQ(ReadFile(WorkPath("TempPhoto/2.jpg")), "\xFF\xD8\xFF" "photo b");
    EXPECT_TRUE(Dm().Flags.MapCurrent);
    EXPECT_EQ(Dm().Flags.MappedNodeIndex, Window().SelectedNodeAbsoluteIndex());
    stats = DrawnStats();
    EXPECT_EQ(stats.value("sourcePoints").toInt(), 2);
}

// Opening another log rebuilds the tree: the same position is another node.
TEST_F(MapViewBrowser, OtherLogIsWalkedAtTheSamePosition) {
    Window().ButtonGMap->click();
    ASSERT_TRUE(Dm().Flags.MapCurrent);
    const int mapped = Dm().Flags.MappedNodeIndex;
    QFile log(WorkPath("other.nav"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("2009/07/01 09:00:00,121.5,E,25.0,N,50,1,1,1,,,\r\n"
              "2009/07/01 09:00:05,121.5001,E,25.0001,N,51,2,1,1,,,\r\n");
    log.close();
    OpenLog(WorkPath("other.nav"));
    Select("001.2009/07/01 09:00:00");
    ASSERT_EQ(Window().SelectedNodeAbsoluteIndex(), mapped);
    Window().ButtonGMap->click();
    EXPECT_TRUE(Dm().Flags.MapCurrent);
    EXPECT_EQ(Dm().Flags.MappedNodeIndex, mapped);
    Window().ButtonAltitude->click();
    EXPECT_EQ(Ys(*Driver().ChartAltitude()), (std::vector<double>{50, 51}));
}

// One cursor for the charts, the grid and the map, driven as a user drives
// it: a click on the speed chart, a click on a grid row, a click on the
// map's track. The first journey's points lie 0.0001 degrees apart, five
// seconds apart (10:00:00, 10:00:05, 10:00:10).
TEST_F(MapViewBrowser, OneCursorForChartsGridAndMap) {
    Window().ButtonGMap->click();
    ASSERT_NE(Driver().Browser(), nullptr);
    DrawnStats();
    QWebEnginePage* page = Driver().Browser()->page();
    auto* speed = Window().findChild<TTrackChart*>("ChartSpeed");
    auto* altitude = Window().findChild<TTrackChart*>("ChartAltitude");
    auto* grid = Window().findChild<TTrackGrid*>("dbgrd1");
    ASSERT_TRUE(speed && altitude && grid);
    auto at = [](int second) { return EncodeDateTime({2009, 6, 1, 10, 0, second}); };
    auto cursor = [&] {
        return QJsonDocument::fromJson(Ask(page, "JSON.stringify(TrelvixMap.cursor())").toString().toUtf8()).object();
    };

    // A click on the speed chart at 10:00:06 selects 10:00:05, the nearest point.
    Window().ButtonSpeed->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(speed));
    const std::optional<QPoint> clicked = speed->PositionOf(at(6));
    ASSERT_TRUE(clicked);
    QTest::mouseClick(speed->viewport(), Qt::LeftButton, {}, *clicked);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(speed->CursorTime(), at(5));
    EXPECT_EQ(altitude->CursorTime(), at(5));
    EXPECT_EQ(Driver().Browser()->CursorScript(), "window.TrelvixMap && TrelvixMap.showCursor(22.6001,120.3001)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cursor().value("lat").toDouble() == 22.6001; }, 10000));
    EXPECT_EQ(cursor().value("lng").toDouble(), 120.3001);
    // Dragging along the altitude chart takes the cursor with it.
    Window().ButtonAltitude->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(altitude));
    QTest::mousePress(altitude->viewport(), Qt::LeftButton, {}, *altitude->PositionOf(at(1)));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    QTest::mouseMove(altitude->viewport(), *altitude->PositionOf(at(9)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 2; }, 5000)) << grid->currentIndex().row();
    QTest::mouseRelease(altitude->viewport(), Qt::LeftButton, {}, *altitude->PositionOf(at(9)));
    EXPECT_EQ(speed->CursorTime(), at(10));
    Window().ButtonSpeed->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(speed));
    QTest::mouseClick(speed->viewport(), Qt::LeftButton, {}, *speed->PositionOf(at(6)));
    ASSERT_EQ(grid->currentIndex().row(), 1);

    // The mouse over the chart tells the time and value under it.
    QTest::mouseMove(speed->viewport(), *speed->PositionOf(at(9)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !speed->HoverText().isEmpty(); }, 10000));
    EXPECT_EQ(speed->HoverText(), "2009/06/01 10:00:10  7");

    // A click on the grid's third row moves the charts' cursor and the map's
    // marker, and brings it into a view that had left it out.
    Ask(page, "TrelvixMap.maps[0].leaflet.setView([22.61, 120.31], 19, {reset: true}); true");
    Named<QToolButton>("ButtonGPSData")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(speed->CursorTime(), at(10));
    EXPECT_EQ(altitude->CursorTime(), at(10));
    EXPECT_EQ(Driver().Browser()->CursorScript(), "window.TrelvixMap && TrelvixMap.showCursor(22.6002,120.3002)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cursor().value("lat").toDouble() == 22.6002; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cursor().value("inView").toBool(); }, 10000));
    EXPECT_EQ(cursor().value("pans").toInt(), 1);

    // A click on the track at the first point selects it in the grid and the charts.
    Window().ButtonGMap->click();  // the map is current: no walk, the map panel to the front
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Driver().Browser()));
    const QJsonObject first = QJsonDocument::fromJson(
        Ask(page, "var m = TrelvixMap.maps[0].leaflet; m.setView([22.6001, 120.3001], 19, {reset: true});"
                  "var p = m.latLngToContainerPoint([22.6, 120.3]), box = m.getContainer().getBoundingClientRect();"
                  "JSON.stringify({x: p.x + box.left, y: p.y + box.top})").toString().toUtf8()).object();
    const QPoint onTrack(qRound(first.value("x").toDouble()), qRound(first.value("y").toDouble()));
    QTest::mouseClick(Driver().Browser()->focusProxy(), Qt::LeftButton, {}, onTrack);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 0; }, 10000)) << grid->currentIndex().row();
    EXPECT_EQ(speed->CursorTime(), at(0));
    EXPECT_EQ(Driver().Browser()->CursorScript(), "window.TrelvixMap && TrelvixMap.showCursor(22.6,120.3)");
}

}  // namespace trelvix::ui::test
