// The window's size limits: the toolbar stays whole however small the window
// is made, and the filter bar fits a window of 1024 pixels.
#include "tests/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class WindowSize : public TWindowTest {
protected:
    // The rectangles of the shown widgets directly on a panel; a failure names
    // two that overlap or one that sticks out of the panel.
    static void ExpectSideBySide(QWidget* panel) {
        QList<QWidget*> shown;
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) shown << w;
        ASSERT_FALSE(shown.isEmpty());
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(panel->rect().contains(shown[i]->geometry()))
                << shown[i]->objectName().toStdString() << " outside " << panel->width() << " px";
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " overlaps " << shown[j]->objectName().toStdString();
        }
    }
    void ResizeTo(QSize size) {
        Window().resize(size);
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(WindowSize, ShrinkingKeepsEveryToolbarButtonInSight) {
    Start();
    TFrmMain& w = Window();
    ResizeTo(QSize(200, 150));
    EXPECT_GT(w.width(), 200);  // held at the window's minimum
    EXPECT_EQ(w.PanelToolbar->width(), w.centralWidget()->width());
    ExpectSideBySide(w.PanelToolbar);
    for (QToolButton* b : {w.ButtonDownload, w.ButtonDeleteLog, w.ButtonOpenFile, w.ButtonSaveFile, Named<QToolButton>("ButtonPOI"),
                           w.ButtonKMZ, w.ButtonGMap, w.ButtonSpeed, w.ButtonAltitude, w.sbtnStatistic})
        EXPECT_FALSE(b->visibleRegion().isEmpty()) << b->objectName().toStdString();
    EXPECT_EQ(w.sbtnStatistic->x(), w.PanelToolbar->width() - 78);
}

TEST_F(WindowSize, FilterBarFitsTheWindowAndLetsItShrinkAgain) {
    Start();
    TFrmMain& w = Window();
    PickFromViewMenu(w, Named<QAction>("ActionFilterBar"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.PanelFilter->isVisible());
    EXPECT_EQ(w.width(), 1020);
    EXPECT_LE(w.minimumSizeHint().width(), 1024);
    EXPECT_EQ(w.PanelFilter->height(), 70);
    ExpectSideBySide(w.PanelFilter);
    ResizeTo(QSize(900, 700));
    EXPECT_EQ(w.width(), 900);
    ResizeTo(QSize(1020, 750));
    EXPECT_EQ(w.width(), 1020);
    PickFromViewMenu(w, Named<QAction>("ActionFilterBar"));
    EXPECT_FALSE(w.PanelFilter->isVisible());
}

}  // namespace trelvix::ui::test
