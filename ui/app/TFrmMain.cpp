// TFrmMain: creation, showing, the view switching and the activation from a
// later copy of the program.
#include "ui/app/TFrmMain.h"

#include "ui/common/LanguageFile.h"
#include "ui/common/LocalPath.h"
#include "ui/app/ProcessFormats.h"
#include "ui/app/TViewArea.h"
#include "ui/common/Text8Bit.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"
#include "core/app/Version.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace trelvix::ui {

// The desktop exists before any control, and the working folder is held in Qt's form through
// FromLocalPath.
TFrmMain::TFrmMain(const std::filesystem::path& workingFolder, QWidget* parent)
    : QMainWindow(parent), desktop_(std::make_unique<TDesktop>()), workingFolder_(FromLocalPath(workingFolder)) {
    SystemLanguageId = SystemDefaultLanguageId;
    // The controls must exist before the handlers connect to them; FormCreate runs last.
    CreateControls();
    ConnectHandlers();
    FormCreate();
}

// Detaching here means a module that outlives the window stops pointing at it.
TFrmMain::~TFrmMain() { Detach(); }

void TFrmMain::FormCreate() {
    // The formats are process-wide, so each window created sets them again.
    SetProcessFormats();
}

void TFrmMain::Attach(TdmVelmora& dm) {
    dm_ = &dm;
    dm.Window = this;
    // The tree model is parented to the window, but Detach deletes it explicitly.
    treeModel_ = new TJourneyTreeModel(journeyTree_, dm, this);
    TreeView1->SetTreeModel(treeModel_);
    dbgrd1->SetTable(&dm.CDSVelmora);
}

void TFrmMain::Detach() {
    // A second call does nothing.
    if (!dm_) return;
    // The grid and the tree let go of the table and the model before the model is deleted.
    dbgrd1->SetTable(nullptr);
    TreeView1->SetTreeModel(nullptr);
    delete treeModel_;
    treeModel_ = nullptr;
    // The module's back-pointer is cleared only if it still points to this window.
    if (dm_->Window == this) dm_->Window = nullptr;
    dm_ = nullptr;
}

void TFrmMain::ConnectHandlers() {
    auto click = [this](QToolButton* button, void (TFrmMain::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(ButtonGPSData, &TFrmMain::ButtonGPSDataClick);
    click(ButtonSummary, &TFrmMain::ButtonSummaryClick);
    click(ButtonOpenFile, &TFrmMain::ButtonOpenFileClick);
    click(ButtonPOI, &TFrmMain::ButtonPOIClick);
    click(ButtonFiltering, &TFrmMain::ButtonFilteringClick);
    connect(TreeView1, &TJourneyTreeView::NodeSelected, this, &TFrmMain::TreeView1Change);
    // The lambda drops whatever the signal carries and calls the handler without arguments.
    connect(TreeView1, &TJourneyTreeView::NodeClicked, this, [this] { TreeView1Click(); });
    connect(CheckBoxEnableManualDownload, &QCheckBox::toggled, ComboBoxComport, &QWidget::setEnabled);
    connect(ActionOpenLogFile, &QAction::triggered, this, &TFrmMain::ButtonOpenFileClick);
    connect(ActionTimeZone, &QAction::triggered, this, &TFrmMain::ActionTimeZoneClick);
    // The offset in force follows the zone's rules through a change of the clocks.
    auto* zoneClock = new QTimer(this);
    connect(zoneClock, &QTimer::timeout, this, &TFrmMain::ShowTimeZone);
    // ShowTimeZone runs once every 60000 ms.
    zoneClock->start(60 * 1000);
    connect(ActionFilterBar, &QAction::toggled, PanelFilter, &QWidget::setVisible);
    connect(ActionPhotoPanel, &QAction::toggled, sPanel2, &QWidget::setVisible);
    connect(ActionSummaryPanel, &QAction::toggled, this, [this](bool on) {
        spnlSummary->setVisible(on);
        // Ticking the menu item also brings the summary to the front.
        if (on) ButtonSummaryClick();
    });
    // The mark says whether the summary is the page in sight: another view
    // brought in front of it (a tree click shows the grid) hides it and clears
    // the mark, so one pick of the menu item shows it again.
    connect(ViewArea, &TViewArea::BroughtToFront, this, [this](QWidget* panel) {
        if (panel != spnlSummary) ActionSummaryPanel->setChecked(false);
    });
    ConnectFilterBar();
    // The window's default button: Enter presses "Download" unless a button has the focus.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            // With no focus widget, qobject_cast gives null, so Enter presses Download then too.
            if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget())) ButtonDownload->click();
        });
    }
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The shown_ flag makes FormShow run only on the first show; later shows skip it.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFrmMain::FormShow() {
    resize(1020, 750);
    // The window is centred on the screen's available area; when there is no screen, the position
    // is left unchanged.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    const QDate today = QDate::currentDate();
    DatePickerStart->setDate(today);
    DatePickerEnd->setDate(today);
    SetFilteringPicture(0);
    if (dm_) {
        // If the zone's number is not among the items, findText gives -1, and setting index -1
        // leaves nothing selected.
        const int zone = ComboBoxTimeZone->findText(FromBytes(IntToStr(dm_->Settings.TimeZoneDifferent)));
        ComboBoxTimeZone->setCurrentIndex(zone);
    }
    ShowLogTitle();
    ShowTimeZone();
    // The language is loaded only once a module is attached, because it fills in the module's mode
    // names.
    if (dm_) LoadLanguage(this, workingFolder_, SystemLanguageId(), dm_->ModeNames);
    ViewArea->Fill(spnlGPSData);
    ViewArea->BringToFront(spnlGoogleMap);
    FormResize();
    // The last log is loaded before the check below, so the start hint replaces the map only when
    // no table ended up open.
    LoadLastLog();
    if (!dm_ || !dm_->CDSVelmora.Active()) ViewArea->BringToFront(spnlStartHint);
}

void TFrmMain::ShowLogTitle() {
    QString title = QString("%1 %2").arg(QString::fromLatin1(TdmVelmora::ApplicationTitle), TRELVIX_VERSION);
    // With a log open, the title reads, for example, "<title> <version> - track.nav", using only
    // the file's name.
    if (dm_ && dm_->CDSVelmora.Active()) title += " - " + QFileInfo(QFile::decodeName(dm_->LogFileName().c_str())).fileName();
    setWindowTitle(title);
}


void TFrmMain::closeEvent(QCloseEvent* event) {
    // When KeepChangedLog says no, the event is ignored and the window stays open.
    if (!KeepChangedLog()) return event->ignore();
    QMainWindow::closeEvent(event);
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the toolbar also moves the statistic button.
    if (watched == PanelToolbar && event->type() == QEvent::Resize) FormResize();
    // The speed boxes' keys end here when SpeedBoxKeyPress takes them.
    if (SpeedBoxKeyPress(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::FormResize() {
    // The button sits StatisticRightGap pixels in from the toolbar's right edge, and only once it
    // exists.
    if (sbtnStatistic) sbtnStatistic->move(PanelToolbar->width() - StatisticRightGap, sbtnStatistic->y());
}

QWidget* TFrmMain::FrontPanel() const { return ViewArea->FrontPanel(); }

void TFrmMain::ButtonGPSDataClick() { ViewArea->BringToFront(spnlGPSData); }

void TFrmMain::ButtonSummaryClick() { ViewArea->BringToFront(spnlSummary); }

void TFrmMain::ShowGridPanel() { ViewArea->BringToFront(spnlGPSData); }

void TFrmMain::ShowNote(const std::string& text) { desktop_->Notice(this, windowTitle(), FromBytes(text)); }

void TFrmMain::BringForward() {
    // A minimized window is only restored; it is not raised as well.
    if (isMinimized()) {
        showNormal();
        return;
    }
    raise();
    activateWindow();
    // An open dialog of this window comes along, so the user sees what waits.
    QWidget* popup = QApplication::activeModalWidget();
    // The modal widget is raised only if it is another window that is visible and enabled.
    if (popup && popup != this && popup->isVisible() && popup->isEnabled()) {
        popup->raise();
        popup->activateWindow();
    }
}

int TFrmMain::SelectedNodeAbsoluteIndex() const {
    return treeModel_ ? treeModel_->AbsoluteIndex(TreeView1->SelectedNode()) : -1;
}

void TFrmMain::Guarded(const std::function<void()>& handler, const QString& file) {
    desktop_->Guarded(this, handler, file);
}

}  // namespace trelvix::ui
