#pragma once
// TFrmMain, the main window FrmMain: toolbar, journey tree, the view area
// with its five views, the hidden filter bar, summary panel and photo panel,
// and the status bar. Its controls carry the names the rest of the program
// (and the language file) know them by.
//
// The class is split by job: TFrmMain.cpp (creation, showing, views,
// activation), TFrmMainLayout.cpp and TFrmMainPanels.cpp (the controls),
// TFrmMainTrack.cpp (log, tree, filter handlers). The device, photo,
// export, plan, map and charts areas are controllers of their own, composed
// in TApplicationObjects. The data module is created after the window and attached to it.
#include "ui/common/TDesktop.h"
#include "core/app/TimeZone.h"
#include "core/track/TJourneyTree.h"
#include "core/datamodule/TVelmoraWindow.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QTimeEdit;
class QToolButton;

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TImage;
class TJourneyTreeModel;
class TJourneyTreeView;
class TTrackGrid;
class TViewArea;

class TFrmMain : public QMainWindow, public TVelmoraWindow {
    Q_OBJECT
public:
    // Creates every control and runs FormCreate; the log of the last download
    // and the language files lie in `workingFolder`.
    explicit TFrmMain(const std::filesystem::path& workingFolder, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The data module comes second in the creation order; Detach before it goes.
    void Attach(TdmVelmora& dm);
    void Detach();
    TdmVelmora* DataModule() const { return dm_; }

    const QString& WorkingFolder() const { return workingFolder_; }
    void SetDesktop(std::unique_ptr<TDesktop> desktop) { desktop_ = std::move(desktop); }
    TDesktop& Desktop() const { return *desktop_; }
    // The system's default language identifier, taken when the window is shown.
    std::function<uint16_t()> SystemLanguageId;

    // A later copy of the program asked this one to come forward.
    void BringForward();
    // Before the loaded log closes (another log opened, a download, the
    // window's end): a .nav log with photos mapped to it (or taken off) is
    // saved over its file, the file as it was kept under history/ beside
    // it; a log read from a track file that changed since it was opened is
    // offered to be saved as a .nav. False when the user cancels or the save
    // failed, and the log stays.
    bool KeepChangedLog();
    // Closes the log and empties the tree (a sorted log is rewritten, one
    // changed on disk meanwhile kept and the user told); throws when the
    // rewrite fails.
    void CloseLog();
    // Loads a log again and names it in the caption; a failure reaches the user.
    void LoadLogAgain(const QString& file);
    // Makes `zone` the program's zone and stores it. No file is written: an
    // open .nav log keeps its times, an imported track is read again in the
    // new zone (a changed one offered to be saved first). False when the
    // user cancels that or the zone could not be stored.
    bool ChangeZone(const TTimeZone& zone);

    // ---- TVelmoraWindow -----------------------------------------------------------
    void SetFilteringPicture(int picture) override;
    void ShowParameters(const TSummaryTexts& texts, std::optional<TDateTime> rangeStart,
                        std::optional<TDateTime> rangeEnd) override;
    void ShowGridPanel() override;
    void ShowNote(const std::string& text) override;

    // The journey tree's nodes (the data module builds them).
    TJourneyTree& JourneyTree() { return journeyTree_; }
    TJourneyTreeModel* JourneyTreeModel() const { return treeModel_; }
    // The view panel in sight.
    QWidget* FrontPanel() const;
    // The selected tree node's position in the whole tree; -1 for none.
    int SelectedNodeAbsoluteIndex() const;

    // ---- controls -----------------------------------------------------------------
    // Those the composition hands to the areas, and those the benchmarks and
    // tests reach directly; the rest are found by their object names.
    QWidget *PanelToolbar = nullptr, *PanelFilter = nullptr, *PanelTree = nullptr;
    QToolButton *ButtonDownload = nullptr, *ButtonDeleteLog = nullptr, *ButtonOpenFile = nullptr,
                *ButtonSaveFile = nullptr, *ButtonKMZ = nullptr, *ButtonGMap = nullptr, *ButtonSpeed = nullptr,
                *ButtonAltitude = nullptr, *sbtnStatistic = nullptr;
    QComboBox *ComboBoxTimeZone = nullptr, *ComboBoxRecordInterval = nullptr, *ComboBoxComport = nullptr;
    QCheckBox* CheckBoxEnableManualDownload = nullptr;
    TJourneyTreeView* TreeView1 = nullptr;
    TViewArea* ViewArea = nullptr;
    QProgressBar* sGauge1 = nullptr;
    QWidget *spnlGoogleMap = nullptr, *spnlSpeed = nullptr, *spnlAltitude = nullptr;
    TTrackGrid* dbgrd1 = nullptr;
    // The summary's memory usage (the device area's).
    QLabel* slblUsage = nullptr;
    // The photo column, which the photo area fills.
    QWidget* sPanel2 = nullptr;
    // Open menu's "Logger memory image..." (the device area's).
    QAction* ActionOpenMemoryImage = nullptr;
    // Edit menu's "Undo" (Ctrl+Z) of the last photo mapping (the photo area's).
    QAction* ActionUndo = nullptr;
    // Edit menu's "Time zone...", and the status bar's lasting word on the
    // zone ("Time zone: Europe/Berlin (UTC+02:00)").
    QAction* ActionTimeZone = nullptr;
    QLabel* LabelStatusZone = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The window's end closes the log, a changed track file's log offered
    // first (a close during a device call the device area holds back).
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- handlers -------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormResize();
    void ButtonGPSDataClick();
    void ButtonSummaryClick();
    void ButtonOpenFileClick();
    void ButtonPOIClick();
    void ButtonFilteringClick();
    void ComboBoxSpeedOverChange();
    void ComboBoxSpeedLowerChange();
    void TreeView1Change(const TJourneyNode* node);
    void TreeView1Click();
    void ActionTimeZoneClick();
    // The status bar's zone with the offset in force now.
    void ShowTimeZone();

    // ---- controls only the window itself reaches (others find them by name)
    // Toolbar
    QToolButton *ButtonPOI = nullptr, *ButtonGPSData = nullptr;
    TImage* ImageTimeZone = nullptr;
    // Filter bar
    QDateEdit *DatePickerStart = nullptr, *DatePickerEnd = nullptr;
    QTimeEdit *TimePickerStart = nullptr, *TimePickerEnd = nullptr;
    QComboBox *ComboBoxSpeedOver = nullptr, *ComboBoxSpeedLower = nullptr;
    QToolButton *ButtonFiltering = nullptr, *ButtonSummary = nullptr;
    // Views
    QWidget *spnlGPSData = nullptr, *spnlSummary = nullptr, *spnlStartHint = nullptr;
    // Summary panel
    QLabel *LabelTotalDistance = nullptr, *slblTotalDistance = nullptr, *slblTotalTime = nullptr,
           *slblTotalMoveTime = nullptr, *slblMaxHeight = nullptr, *slblMinHeight = nullptr, *slblMaxSpeed = nullptr,
           *slblAvgSpeed = nullptr;
    // View menu: the hidden regions, on the user's request.
    QAction *ActionFilterBar = nullptr, *ActionSummaryPanel = nullptr, *ActionPhotoPanel = nullptr;
    QLabel *LabelFrom = nullptr, *LabelTo = nullptr, *Label1 = nullptr, *Label29 = nullptr;
    TImage *Image4 = nullptr, *Image5 = nullptr, *ImageRecordInterval = nullptr;
    QToolButton *ButtonLandmark = nullptr, *BitButtonSetting = nullptr;
    QLabel *LabelMemoryUsage = nullptr, *LabelTotalTripTime = nullptr, *LabelTotalMovedTime = nullptr,
           *LabelMaxElevation = nullptr, *LabelMinElevation = nullptr, *LabelMaxSpeed = nullptr,
           *LabelAvgSpeed = nullptr;
    // Open menu: a log or track file (as "Open file").
    QAction* ActionOpenLogFile = nullptr;

    // "Trainning Plan" sits this far from the toolbar's right edge.
    static constexpr int StatisticRightGap = 78;
    // TFrmMainLayout.cpp
    void CreateControls();
    QWidget* CreateToolbar(QWidget* parent);
    QWidget* CreateFilterBar(QWidget* parent);
    void LayOutFilterBar();
    void CreateOpenMenu();
    void CreateEditMenu();
    void CreateViewMenu();
    // TFrmMainPanels.cpp
    void CreateViewArea(QWidget* parent);
    void CreateSummaryPanel();
    void ConnectHandlers();
    // The caption: the title and version, and the loaded log's file name.
    void ShowLogTitle();
    // TFrmMainTrack.cpp
    // Reads a log into the table and the tree and selects the node the tree
    // build chose (the first mode); throws when the log cannot be read.
    void LoadLog(const QString& file);
    // KeepChangedLog for a .nav log with photo places: false when they
    // could not be saved and the user keeps the log open.
    bool KeepEditedLog();
    // At the first showing: the working folder's log from the last download,
    // so the user sees it again. One that does not load is reported and the
    // window starts empty.
    void LoadLastLog();
    void ConnectFilterBar();
    bool SpeedBoxKeyPress(QObject* watched, QEvent* event);
    TTextCompare LocaleTextLess() const;
    // Runs a handler; an error reaches the user with the reason and the file
    // it concerns (named after the message when the message does not).
    void Guarded(const std::function<void()>& handler, const QString& file = {});

    TdmVelmora* dm_ = nullptr;
    std::unique_ptr<TDesktop> desktop_;
    TJourneyTree journeyTree_;
    TJourneyTreeModel* treeModel_ = nullptr;
    QString workingFolder_;
    bool shown_ = false;
};

}  // namespace trelvix::ui
