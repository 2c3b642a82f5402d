#include "tests/ui/UiTestSupport.h"

#include "ui/app/TViewArea.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class JourneyTree : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        OpenLog(CopyFixture("journeys.nav"));
    }
    // The tree as lines: two blanks of indent per level, the picture number after "|".
    QStringList TreeLines() const {
        QStringList lines;
        const TJourneyTreeModel* m = Window().JourneyTreeModel();
        auto walk = [&](const QModelIndex& parent, int depth, auto& self) -> void {
            for (int i = 0; i < m->rowCount(parent); ++i) {
                const QModelIndex index = m->index(i, 0, parent);
                lines << QString(depth * 2, ' ') + index.data().toString() + "|" +
                             QString::number(m->ImageIndex(TJourneyTreeModel::NodeAt(index)));
                self(index, depth + 1, self);
            }
        };
        walk({}, 0, walk);
        return lines;
    }
    // A click as the user makes it: on the node's row in the tree.
    void ClickNode(const QString& text) {
        const QModelIndex index = NodeIndex(text);
        ASSERT_TRUE(index.isValid()) << text.toStdString();
        TJourneyTreeView* tree = Window().TreeView1;
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    void ShowFilterBar() {
        PickFromViewMenu(Window(), Named<QAction>("ActionFilterBar"));
        ASSERT_TRUE(Window().PanelFilter->isVisible());
    }
    QStringList GridColumn(TField field) const {
        QStringList values;
        const auto* m = Window().dbgrd1->GridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            values << m->index(r, TTrackGridModel::ColumnOf(field)).data().toString();
        return values;
    }
};

}  // namespace

TEST_F(JourneyTree, OpenFileBuildsTheTreeAndSelectsTheFirstMode) {
    EXPECT_EQ(TreeLines(), QStringList({"All|0", "  General|1", "    003.2008/05/10 09:00:00|5", "  Sport|4",
                                        "    007.2008/05/12 14:30:00|5", "    008.2008/05/13 08:00:00|5"}));
    EXPECT_EQ(Window().TreeView1->currentIndex(), NodeIndex("General"));
    EXPECT_TRUE(Window().TreeView1->isExpanded(NodeIndex("General")));
    EXPECT_EQ(GridColumn(TField::GPS_DATETIME), QStringList({"2008/05/10 09:00:00", "2008/05/10 09:00:05"}));
    EXPECT_EQ(Window().FrontPanel(), Named("spnlGPSData"));
    EXPECT_EQ(desktop_->Notices, QStringList({"Data Operation|Completed!"}));
    EXPECT_TRUE(desktop_->Errors.isEmpty());
    // The summary labels and the pickers show the selection.
    EXPECT_EQ(Named<QLabel>("slblMaxHeight")->text(), "11 Meters");
    EXPECT_EQ(Named<QDateEdit>("DatePickerStart")->date(), QDate(2008, 5, 10));
    EXPECT_EQ(Named<QTimeEdit>("TimePickerEnd")->time(), QTime(9, 0, 5));
}

TEST_F(JourneyTree, SelectingNodesFiltersTheGrid) {
    ClickNode("Sport");
    EXPECT_EQ(GridColumn(TField::MODE), QStringList({"4", "4", "4", "4", "4", "4", "4"}));
    ClickNode("008.2008/05/13 08:00:00");
    EXPECT_EQ(GridColumn(TField::JOURNEY_INDEX), QStringList({"8", "8", "8"}));
    // Sport stays open around its journey; General closed when Sport was chosen.
    EXPECT_TRUE(Window().TreeView1->isExpanded(NodeIndex("Sport")));
    EXPECT_FALSE(Window().TreeView1->isExpanded(NodeIndex("General")));
    ClickNode("All");
    EXPECT_EQ(Window().dbgrd1->GridModel()->rowCount(), 9);  // every point but the landmark
}

// A closed mode below an open one moves up when the open one collapses; the
// row the user clicked, the row shown selected and the selection the grid is
// filtered by must stay one node through the whole click.
TEST_F(JourneyTree, ClickOnAClosedModeBelowAnOpenOneSelectsThatMode) {
    TJourneyTreeView* tree = Window().TreeView1;
    ASSERT_TRUE(tree->isExpanded(NodeIndex("General")));
    ASSERT_FALSE(tree->isExpanded(NodeIndex("Sport")));
    ClickNode("Sport");
    const QModelIndex sport = NodeIndex("Sport");
    EXPECT_EQ(tree->currentIndex(), sport);
    EXPECT_EQ(tree->selectionModel()->selectedRows(), QModelIndexList({sport}));
    EXPECT_EQ(Dm().Filter.Level, LevelMode);
    EXPECT_EQ(Dm().Filter.Mode, 4);
    EXPECT_TRUE(tree->isExpanded(sport));
    EXPECT_FALSE(tree->isExpanded(NodeIndex("General")));
    Window().ButtonSaveFile->click();  // a mode proposes the plain name
    // The journey then clicked is the one shown, filtered and named.
    ClickNode("008.2008/05/13 08:00:00");
    const QModelIndex journey = NodeIndex("008.2008/05/13 08:00:00");
    EXPECT_EQ(tree->currentIndex(), journey);
    EXPECT_EQ(tree->selectionModel()->selectedRows(), QModelIndexList({journey}));
    EXPECT_EQ(Dm().Filter.Level, LevelJourney);
    EXPECT_EQ(Dm().Filter.Journey, 8);
    Window().ButtonSaveFile->click();
    EXPECT_EQ(desktop_->ProposedNames, QStringList({"gpsdata", "2008-05-13-08-00-00"}));
}

TEST_F(JourneyTree, JourneyClickAfterPoiReturnsToTheJourney) {
    ClickNode("007.2008/05/12 14:30:00");
    ASSERT_EQ(GridColumn(TField::GPS_DATETIME).size(), 4);
    Window().ButtonGMap->click();
    Named<QToolButton>("ButtonPOI")->click();
    EXPECT_EQ(GridColumn(TField::MODE), QStringList({"-1"}));
    EXPECT_EQ(Window().FrontPanel(), Named("spnlGPSData"));
    ClickNode("007.2008/05/12 14:30:00");  // the node that is still selected
    EXPECT_EQ(GridColumn(TField::GPS_DATETIME),
              QStringList({"2008/05/12 14:30:00", "2008/05/12 14:30:05", "2008/05/12 14:30:10",
                           "2008/05/12 14:30:15"}));
    EXPECT_EQ(Dm().Filter.Level, LevelJourney);
}

// The View menu's mark says whether the summary is the page in sight: a
// journey click shows the grid and clears it, so one pick shows the summary.
TEST_F(JourneyTree, SummaryPanelTakesOnePickAfterAJourneyClick) {
    TFrmMain& w = Window();
    PickFromViewMenu(w, Named<QAction>("ActionSummaryPanel"));
    ASSERT_EQ(w.FrontPanel(), Named("spnlSummary"));
    ASSERT_TRUE(Named<QAction>("ActionSummaryPanel")->isChecked());
    ClickNode("007.2008/05/12 14:30:00");
    EXPECT_EQ(w.FrontPanel(), Named("spnlGPSData"));
    EXPECT_FALSE(Named<QAction>("ActionSummaryPanel")->isChecked());
    PickFromViewMenu(w, Named<QAction>("ActionSummaryPanel"));
    EXPECT_EQ(w.FrontPanel(), Named("spnlSummary"));
    EXPECT_TRUE(Named<QAction>("ActionSummaryPanel")->isChecked());
    // The journey's summary: 12.6, 13.4, 14 and 15.5 km/h count as 13, 13,
    // 14 and 16, every step a moving one.
    EXPECT_EQ(Named<QLabel>("slblMaxSpeed")->text(), "16 KMs/h");
    EXPECT_EQ(Named<QLabel>("slblTotalMoveTime")->text(), "00:00:15");
    // The next pick takes it away again, back to the grid.
    PickFromViewMenu(w, Named<QAction>("ActionSummaryPanel"));
    EXPECT_EQ(w.FrontPanel(), Named("spnlGPSData"));
    EXPECT_FALSE(Named<QAction>("ActionSummaryPanel")->isChecked());
    // A view button in front of the summary clears the mark as well.
    PickFromViewMenu(w, Named<QAction>("ActionSummaryPanel"));
    QTest::mouseClick(w.ButtonSpeed, Qt::LeftButton);
    EXPECT_EQ(w.FrontPanel(), w.spnlSpeed);
    EXPECT_FALSE(Named<QAction>("ActionSummaryPanel")->isChecked());
}

TEST_F(JourneyTree, FilterButtonAppliesTheRangeAndSpeedBoxes) {
    TFrmMain& w = Window();
    Named<QDateEdit>("DatePickerStart")->setDate(QDate(2008, 5, 12));
    Named<QTimeEdit>("TimePickerStart")->setTime(QTime(14, 30, 5));
    Named<QDateEdit>("DatePickerEnd")->setDate(QDate(2008, 5, 13));
    Named<QTimeEdit>("TimePickerEnd")->setTime(QTime(8, 0, 0));
    Named<QComboBox>("ComboBoxSpeedOver")->setEditText("0");
    Named<QComboBox>("ComboBoxSpeedLower")->setEditText("20");
    Named<QToolButton>("ButtonFiltering")->click();
    // Every mode and the landmark within the bounds; 15.5 counts as 16.
    EXPECT_EQ(GridColumn(TField::GPS_DATETIME),
              QStringList({"2008/05/12 14:30:05", "2008/05/12 14:30:10", "2008/05/12 14:30:15",
                           "2008/05/12 14:31:30", "2008/05/13 08:00:00"}));
    EXPECT_TRUE(Dm().Filter.CustomFilter);
    // A click on the selected mode node returns from the custom filter.
    ClickNode("General");
    EXPECT_EQ(w.dbgrd1->GridModel()->rowCount(), 2);
    EXPECT_FALSE(Dm().Filter.CustomFilter);
}

// Keys typed into a speed box arrive at the combo box, which has the focus
// (its line edit is only its proxy); they are filtered there.
TEST_F(JourneyTree, SpeedBoxesTakeDigitsOnly) {
    TFrmMain& w = Window();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ShowFilterBar();
    auto typeInto = [&](QComboBox* box, const char* keys) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), keys);
    };
    typeInto(Named<QComboBox>("ComboBoxSpeedOver"), "01b");
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedOver")->currentText(), "01");
    typeInto(Named<QComboBox>("ComboBoxSpeedOver"), "4x5-");
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedOver")->currentText(), "45");
    // Deleting every digit puts the default back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedOver")->currentText(), "0");
    typeInto(Named<QComboBox>("ComboBoxSpeedLower"), "1a23 ");
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedLower")->currentText(), "123");
    Named<QComboBox>("ComboBoxSpeedLower")->lineEdit()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedLower")->currentText(), "200");
}

TEST_F(JourneyTree, UnreadableFileKeepsTheTreeAndReportsTheFile) {
    const QString bad = WorkPath("long.nav");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2008/05/01 07:00:00,1,E,2,N," + QByteArray(17000, 'x') + "\r\n");  // a log line, too long
    f.close();
    const QStringList before = TreeLines();
    OpenLog(bad);
    ASSERT_EQ(desktop_->Errors.size(), 1);
    // The reason, and the file it concerns.
    EXPECT_TRUE(desktop_->Errors.front().contains("CSV string is too long")) << desktop_->Errors.front().toStdString();
    EXPECT_TRUE(desktop_->Errors.front().contains("long.nav")) << desktop_->Errors.front().toStdString();
    EXPECT_EQ(desktop_->Notices.size(), 1);  // only the first, successful open
    EXPECT_EQ(TreeLines().size(), before.size());
    EXPECT_EQ(Window().dbgrd1->GridModel()->rowCount(), 0);  // the table stays closed
}

}  // namespace trelvix::ui::test
