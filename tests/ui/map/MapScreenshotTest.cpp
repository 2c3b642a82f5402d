// The pictures of the map, speed and altitude views in docs/: the sample log
// opened, a journey selected and each view's button pressed. In the suite the
// pictures go to the temporary working folder; the ones in docs/ are made with
//   TRELVIX_SCREENSHOT_DIR=$PWD/docs QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/ui/trelvix_ui_tests
//     --gtest_filter='MapScreenshotBrowser.*'
// Without network the map has no tiles: the offline basemap shows under the
// markers and the line.
#include "tests/ui/UiTestSupport.h"

#include "ui/map/TMapBrowser.h"
#include "ui/map/TMapViewDriver.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>

namespace trelvix::ui::test {

namespace {

class MapScreenshotBrowser : public TWindowTest {
protected:
    bool LineAndBasemapDrawn(QWebEnginePage* page) {
        QJsonObject stats;
        bool answered = false;
        page->runJavaScript("typeof TrelvixMap == 'undefined' ? '{}' : JSON.stringify(TrelvixMap.stats())",
                            [&](const QVariant& v) {
                                stats = QJsonDocument::fromJson(v.toString().toUtf8()).object();
                                answered = true;
                            });
        return QTest::qWaitFor([&] { return answered; }, 10000) && stats.value("polylines").toInt() >= 1 &&
               stats.value("basemap").toObject().value("loaded").toBool();
    }
    void Shoot(const QString& folder, const QString& name) {
        QTest::qWait(300);
        const QImage shot = Window().grab().toImage();
        const QString file = folder + "/" + name;
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        EXPECT_EQ(QImage(file).size(), QSize(1020, 750));
    }
};

}  // namespace

TEST_F(MapScreenshotBrowser, MapSpeedAndAltitudeViewsOfTheSampleLog) {
    QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = work_.path();
    Start();
    OpenLog(CopyFixture("sample-trips.nav"));
    Select("007.2008/05/12 14:30:00");
    Window().activateWindow();

    Window().ButtonGMap->click();
    auto* driver = Window().findChild<TMapViewDriver*>("MapView");
    ASSERT_NE(driver->Browser(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineAndBasemapDrawn(driver->Browser()->page()); }, 60000));
    Shoot(folder, "trelvix-map.png");
    Window().ButtonSpeed->click();
    Shoot(folder, "trelvix-speed.png");
    Window().ButtonAltitude->click();
    Shoot(folder, "trelvix-altitude.png");
}

}  // namespace trelvix::ui::test
