/*
 * Builds the training plan window and wires its parts: the month view, the statistic chart with
 * its label bars, the entry dialog and the daily summary window. A show the application itself
 * requests runs FormShow, which makes sure a plan file exists, opens it through dm_ and fills the
 * views; closing closes the plan and the summary window. Every change from the entry dialog goes
 * through ChangePlan, which runs the file edit, reports any exception, and on success has
 * ReloadPlan reopen the plan and redraw the month view, statistics and day figures. When Desktop
 * is unset, confirmations count as declined and errors are not shown.
 */
#include "ui/plan/TFrmLogPlan.h"
#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/common/PictureFile.h"
#include "ui/common/TDesktop.h"
#include "ui/plan/TFrmDaySummary.h"
#include "ui/plan/TFrmPlanEntry.h"
#include "ui/plan/TPlanMonthView.h"
#include "ui/plan/TPlanStatisticChart.h"
#include "ui/plan/TfrmPhysical.h"
#include "core/plan/DaySummary.h"
#include "core/plan/PlanDistance.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanStatistics.h"
#include "core/plan/TdmSta.h"
#include "core/app/DateTime.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace trelvix::ui {
namespace {

// The date part only.
TDateTime FromQDate(QDate d) { return EncodeDate(d.year(), d.month(), d.day()); }

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFrmLogPlan::TFrmLogPlan(TdmSta& dm, TfrmPhysical& physical, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm), physical_(physical) {
    setObjectName("FrmLogPlan");
    setWindowTitle("Training Plan");
    resize(1000, 750);
    setMinimumSize(445, 400);
    // rect() already has the 1000 x 750 size, so the window is centred on the primary screen's
    // free area.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(this);
    top->setObjectName("TopBar");
    top->setFixedHeight(49);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 4, 6, 4);
    btnExport = MakePictureButton(top, "btnExport", "Export Picture", OwnPicture("save-file.svg"), QSize(40, 40), 30);
    btnConsumePlan =
        MakePictureButton(top, "btnConsumePlan", "Physical Setting", OwnPicture("summary.svg"), QSize(40, 40), 30);
    btnAddTraining = MakePictureButton(top, "btnAddTraining", "Add training", OwnPicture("plan.svg"), QSize(40, 40), 30);
    topRow->addWidget(btnExport);
    topRow->addWidget(btnConsumePlan);
    topRow->addWidget(btnAddTraining);
    topRow->addStretch(1);
    layout->addWidget(top);

    pgcPlan = new QTabWidget(this);
    pgcPlan->setObjectName("pgcPlan");
    tabMonthView = new QWidget;
    auto* month = new QVBoxLayout(tabMonthView);
    month->setContentsMargins(0, 0, 0, 0);
    month->setSpacing(0);
    // MakeBar writes the value labels it makes into these members; they exist only after this
    // call.
    month->addWidget(MakeBar(tabMonthView, {{"Daily Distance:", &sblDailyDistance},
                                            {"Moved Time:", &sblMovedTime},
                                            {"Consume:", &sblDailyConsume}}));
    DBPlannerMonthView1 = new TPlanMonthView(tabMonthView);
    month->addWidget(DBPlannerMonthView1, 1);
    pgcPlan->addTab(tabMonthView, "Month View");

    tabStatisticView = new QWidget;
    auto* stat = new QVBoxLayout(tabStatisticView);
    stat->setContentsMargins(0, 0, 0, 0);
    stat->setSpacing(0);
    stat->addWidget(MakeBar(tabStatisticView, {{"Total Consume:", &sblTalConsume},
                                               {"Jogging Length:", &sblTalJogging},
                                               {"Biking Length:", &sblTalBiking},
                                               {"Swimming Length:", &sblTalSwimming}}));
    chtSta = new TPlanStatisticChart(tabStatisticView);
    stat->addWidget(chtSta, 1);
    pgcPlan->addTab(tabStatisticView, "Statistic View");
    layout->addWidget(pgcPlan, 1);

    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });
    connect(btnConsumePlan, &QToolButton::clicked, this, [this] { btnConsumePlanClick(); });
    connect(DBPlannerMonthView1, &TPlanMonthView::DateChanged, this, [this] { RefreshStatistics(); });
    connect(DBPlannerMonthView1, &TPlanMonthView::DaySelected, this, [this](QDate day) { DaySummary(day); });
    // Asking for a hint also refills the daily labels and the summary window, as a side effect of
    // DaySummary.
    DBPlannerMonthView1->DateHint = [this](QDate day) { return DaySummary(day); };

    FrmPlanEntry = new TFrmPlanEntry(this);
    // A nonzero OID names an existing entry to replace; zero adds one. The dialog closes only when
    // this returns true.
    FrmPlanEntry->Save = [this](const TPlanEntry& entry) {
        return ChangePlan([&] {
            if (entry.OID != 0) ReplacePlanEntry(dm_.FileName(), entry);
            else AddPlanEntry(dm_.FileName(), entry);
        });
    };
    // Declining, or having no Desktop, returns false and keeps the dialog open with the entry
    // unchanged.
    FrmPlanEntry->Delete = [this](const TPlanEntry& entry) {
        const QString question = QString("Delete the training \"%1\" of %2 from the plan?")
                                     .arg(Text(entry.Subject), Text(FormatDateTime("yyyy/mm/dd", entry.StartTime)));
        if (!Desktop || !Desktop().Confirm(FrmPlanEntry, windowTitle(), question)) return false;
        return ChangePlan([&] { DeletePlanEntry(dm_.FileName(), entry.OID); });
    };
    connect(btnAddTraining, &QToolButton::clicked, this, [this] { AddTraining(DBPlannerMonthView1->CurrentDate()); });
    connect(DBPlannerMonthView1, &TPlanMonthView::AddRequested, this, &TFrmLogPlan::AddTraining);
    connect(DBPlannerMonthView1, &TPlanMonthView::EditRequested, this, &TFrmLogPlan::EditTraining);
}

void TFrmLogPlan::AddTraining(QDate day) {
    // Nothing happens while the plan file is not open.
    if (!dm_.Connected()) return;
    // The day worked on is the day selected, whose figures show the change.
    DBPlannerMonthView1->SetCurrentDate(day);
    FrmPlanEntry->NewEntry(day);
    FrmPlanEntry->exec();
}

void TFrmLogPlan::EditTraining(int64_t oid) {
    if (!dm_.Connected()) return;
    // Looks the entry up in the loaded table; an OID not found opens nothing.
    for (const TPlanEntry& e : dm_.tblLogPlan()) {
        if (e.OID != oid) continue;
        const TDateTimeParts start = DecodeDateTime(e.StartTime);
        // Selects the entry's day first, so the reload after a save shows that day's figures.
        DBPlannerMonthView1->SetCurrentDate(QDate(start.year, start.month, start.day));
        FrmPlanEntry->EditEntry(e);
        FrmPlanEntry->exec();
        return;
    }
}

// A failed change is reported and skips the reload. A failed reload is reported by ReloadPlan
// itself, and the result is still true.
bool TFrmLogPlan::ChangePlan(const std::function<void()>& change) {
    try {
        change();
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    ReloadPlan();
    return true;
}

void TFrmLogPlan::ReloadPlan() {
    try {
        // On failure the views keep what they showed before.
        dm_.OpenLogPlan();
    } catch (const std::exception& error) {
        ShowError(error);
        return;
    }
    DBPlannerMonthView1->SetItems(dm_.tblLogPlan());
    RefreshStatistics();
    DaySummary(DBPlannerMonthView1->CurrentDate());
}

bool TFrmLogPlan::OfferNewPlanFile() {
    std::error_code ec;
    const std::filesystem::path file = dm_.FileName();
    // A failed check counts as no file, since exists() with an error code gives false on error.
    if (std::filesystem::exists(file, ec)) return true;
    const QString question =
        QString("There is no training plan yet: %1 is not in %2.\nMake an empty plan file there?")
            .arg(Text(file.filename().string()), Text(file.parent_path().string()));
    if (!Desktop || !Desktop().Confirm(this, windowTitle(), question)) return false;
    try {
        CreatePlanFile(file);
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    return true;
}

// Each pair gives a caption label and a value label that starts at "0"; the value label is stored
// through the pointer.
QWidget* TFrmLogPlan::MakeBar(QWidget* parent, const std::vector<std::pair<const char*, QLabel**>>& pairs) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(41);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    QFont f("MS Sans Serif");
    f.setPixelSize(13);
    f.setBold(true);
    for (const auto& [caption, value] : pairs) {
        auto* label = new QLabel(caption, bar);
        *value = new QLabel("0", bar);
        for (QLabel* l : {label, *value}) {
            l->setFont(f);
            l->setStyleSheet("color: #424552;");
            row->addWidget(l);
        }
        (*value)->setMinimumWidth(70);
        row->addSpacing(18);
    }
    row->addStretch(1);
    return bar;
}

void TFrmLogPlan::ShowError(const std::exception& error) {
    const auto* e = dynamic_cast<const ETrelvixError*>(&error);
    // Uses FullMessage for the application's own errors and what() for any other exception.
    const QString text = Text(e ? e->FullMessage() : std::string(error.what()));
    if (Desktop) Desktop().Error(this, text);
}

void TFrmLogPlan::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized; only a show
    // the application requested reopens the plan.
    if (!event->spontaneous()) FormShow();
}

void TFrmLogPlan::FormShow() {
    if (!OfferNewPlanFile()) {
        // Declined (or not made): no empty window stays behind.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    try {
        dm_.OpenLogPlan();
    } catch (const std::exception& error) {
        // Nothing is prepared; what an earlier showing drew is cleared, so
        // no stale plan is taken for the file's content.
        DBPlannerMonthView1->SetItems({});
        chtSta->Draw({});
        for (QLabel* l : {sblDailyDistance, sblDailyConsume, sblTalConsume, sblTalJogging, sblTalBiking, sblTalSwimming})
            l->setText("0");
        sblMovedTime->setText("00:00:00");
        ShowError(error);
        return;
    }
    DBPlannerMonthView1->SetItems(dm_.tblLogPlan());
    {
        // Blocks DateChanged while jumping to today, so statistics are refreshed once, by the
        // explicit call below.
        const QSignalBlocker quiet(DBPlannerMonthView1);
        DBPlannerMonthView1->SetCurrentDate(QDate::currentDate());
    }
    RefreshStatistics();
    // Each showing starts on the month tab.
    pgcPlan->setCurrentWidget(tabMonthView);
    if (FrmDaySummary) {
        // Outer frames, as the window system places them; beside the plan
        // window where the screen has room, never over the figures on top.
        FrmDaySummary->show();
        // Without any screen an empty rectangle is passed.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QPoint want = TFrmDaySummary::PlaceBeside(frameGeometry(), FrmDaySummary->frameGeometry().size(),
                                                        screen ? screen->availableGeometry() : QRect());
        FrmDaySummary->move(want);
        // Until the window system reports the frame, move() may place the
        // inside instead: correct by what it did.
        FrmDaySummary->move(FrmDaySummary->pos() + want - FrmDaySummary->frameGeometry().topLeft());
    }
    // Brings the plan window forward and gives it focus, after the summary window was shown.
    activateWindow();
    raise();
}

void TFrmLogPlan::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TFrmLogPlan::FormClose() {
    // The plan file is closed first; the summary window follows only when it is visible.
    dm_.CloseLogPlan();
    if (FrmDaySummary && FrmDaySummary->isVisible()) FrmDaySummary->close();
}

void TFrmLogPlan::RefreshStatistics() {
    // The month range is stored even when no plan is open; the figures are then left unchanged.
    const TMonthRange range = MonthRange(FromQDate(DBPlannerMonthView1->CurrentDate()));
    monthStart_ = range.Start;
    monthEnd_ = range.End;
    if (!dm_.Connected()) return;
    // Narrows tblSta to the month before the chart is drawn from it.
    dm_.FilterStatistics(monthStart_, monthEnd_);
    const TStatisticChart chart = DrawStatisticChart(dm_.tblSta());
    chtSta->Draw(chart);
    sblTalConsume->setText(Text(FloatToStr(chart.TotalConsume)));
    // Lengths with their unit, to two decimals (the tool prints them whole).
    sblTalJogging->setText(Text(DistanceText(chart.TotalJogging, chart.TotalUnits[0], 2, true)));
    sblTalBiking->setText(Text(DistanceText(chart.TotalBiking, chart.TotalUnits[1], 2, true)));
    sblTalSwimming->setText(Text(DistanceText(chart.TotalSwimming, chart.TotalUnits[2], 2, true)));
}

QString TFrmLogPlan::DaySummary(QDate day) {
    // An empty hint when no plan is open or the summary failed.
    if (!dm_.Connected()) return {};
    try {
        const TDaySummary summary = trelvix::DaySummary(dm_, FromQDate(day));
        // The day's distance with its unit, as the month's cells show theirs.
        const std::string symbol = summary.DailyDistanceSymbol;
        // Worked example: "12.5" with symbol "km" gives "12.5 km"; an empty symbol leaves the
        // number alone.
        sblDailyDistance->setText(Text(summary.DailyDistance + (symbol.empty() ? "" : " " + symbol)));
        sblMovedTime->setText(Text(summary.MovedTime));
        sblDailyConsume->setText(Text(summary.DailyConsume));
        if (FrmDaySummary) FrmDaySummary->Fill(summary);
        return Text(summary.Hint);
    } catch (const std::exception& error) {
        ShowError(error);
        return {};
    }
}

void TFrmLogPlan::btnExportClick() {
    if (!Desktop) return;
    // The suggested name is the selected date; an empty result means the user cancelled.
    const QString file = Desktop().SavePictureFile(this, DBPlannerMonthView1->CurrentDate().toString("yyyy-MM-dd"));
    if (file.isEmpty()) return;
    // Grabs whichever tab is showing: the chart on the statistic tab, otherwise the month view.
    QWidget* taken = pgcPlan->currentWidget() == tabStatisticView ? static_cast<QWidget*>(chtSta)
                                                                   : static_cast<QWidget*>(DBPlannerMonthView1);
    try {
        // Only ETrelvixError is caught here.
        WritePicture(taken->grab().toImage(), file, "JPG", "Cannot write the picture");
    } catch (const ETrelvixError& e) {
        Desktop().Error(this, QString::fromStdString(e.FullMessage()));
    }
}

void TFrmLogPlan::btnConsumePlanClick() {
    // The dialog needs the plan file open; after a failed show try again,
    // so a file made meanwhile is taken up.
    if (!dm_.Connected()) FormShow();
    if (!dm_.Connected()) return;
    // Reached only with the plan file open.
    physical_.ShowModal();
}

}  // namespace trelvix::ui
