// The picture of the window in docs/: the sample log opened and a journey
// selected. In the suite the picture goes to a temporary file; the one in
// docs/ is made on a real display:
//   TRELVIX_SCREENSHOT=$PWD/docs/trelvix-window.png QT_QPA_PLATFORM=xcb
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/ui/trelvix_ui_tests
//     --gtest_filter='Screenshot.*'
#include "tests/ui/UiTestSupport.h"

#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

namespace trelvix::ui::test {

namespace {
class Screenshot : public TWindowTest {};
}  // namespace

TEST_F(Screenshot, WindowWithTheSampleLog) {
    QString target = qEnvironmentVariable("TRELVIX_SCREENSHOT");
    if (target.isEmpty()) target = WorkPath("window.png");
    Start();
    OpenLog(CopyFixture("sample-trips.nav"));
    Select("007.2008/05/12 14:30:00");
    Window().dbgrd1->setCurrentIndex(Window().dbgrd1->model()->index(150, 0));  // a row with a photograph
    Window().dbgrd1->scrollTo(Window().dbgrd1->model()->index(140, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(Window().dbgrd1->model()->rowCount(), 900);
    Window().activateWindow();
    QTest::qWait(500);
    const QImage shot = Window().grab().toImage();
    ASSERT_TRUE(shot.save(target));
    EXPECT_EQ(QImage(target).size(), QSize(1020, 750));
}

}  // namespace trelvix::ui::test
