// TFrmMain: the window frame, the toolbar, the filter bar and the View menu.
#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/app/ProcessFormats.h"
#include "ui/app/TFrmMain.h"
#include "ui/common/TImage.h"
#include "ui/app/TViewArea.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/track/TFilterSelection.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace trelvix::ui {

namespace {

// Fixed sizes in pixels for the window's parts; ToolbarButtonSize and ToolbarPictureSize give each
// button made by CreateToolbar's helper a 52 by 52 frame around a 36-pixel picture.
constexpr int ToolbarHeight = 76;
constexpr int FilterBarHeight = 70;
constexpr int TreePanelWidth = 240;
constexpr int PhotoPanelWidth = 302;
constexpr int StatusBarHeight = 19;
const QSize ToolbarButtonSize(52, 52);
constexpr int ToolbarPictureSize = 36;

// Returns the numbers from 'from' to 'to', both included, as text, counting by 'step'. A negative
// step counts down, so Range(12, -12, -1) gives the 25 entries 12, 11, ..., -12, and Range(200, 0,
// -10) gives 200, 190, ..., 0. When 'from' already lies past 'to' in the step's direction, the
// list is empty.
QStringList Range(int from, int to, int step) {
    QStringList entries;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) entries << QString::number(v);
    return entries;
}

}  // namespace

// Builds the window from the outside in: a central widget whose row holds the work column and the
// photo column, then the status bar and the three menus. The work column stacks the toolbar, the
// filter bar and a splitter holding the journey tree and the view area. Each helper sets member
// pointers that later steps here read.
void TFrmMain::CreateControls() {
    setObjectName("FrmMain");
    auto* central = new QWidget(this);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* work = new QWidget(central);
    work->setObjectName("PanelWork");
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    workLayout->setSpacing(0);
    workLayout->addWidget(CreateToolbar(work));
    workLayout->addWidget(CreateFilterBar(work));

    auto* splitter = new QSplitter(Qt::Horizontal, work);
    splitter->setObjectName("Splitter1");
    // Neither side may be dragged shut, and the tree also keeps at least 120 pixels.
    splitter->setChildrenCollapsible(false);
    PanelTree = new QWidget(splitter);
    PanelTree->setObjectName("PanelTree");
    PanelTree->setMinimumWidth(120);
    auto* treeLayout = new QVBoxLayout(PanelTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new TJourneyTreeView(PanelTree);
    treeLayout->addWidget(TreeView1);
    // Sets ViewArea, which the next lines add to the splitter, so it has to come before them.
    CreateViewArea(splitter);
    // The order of adding makes the tree index 0 and the view area index 1; the stretch factor on
    // index 1 gives any extra width to the view area when the window grows.
    splitter->addWidget(PanelTree);
    splitter->addWidget(ViewArea);
    splitter->setStretchFactor(1, 1);
    // A starting proportion of 240 to 780 between tree and view area, which the splitter scales to
    // its real width: roughly 240 of every 1020 pixels go to the tree.
    splitter->setSizes({TreePanelWidth, 1020 - TreePanelWidth});
    workLayout->addWidget(splitter, 1);
    outer->addWidget(work, 1);

    // The photo area fills this column with its controls.
    sPanel2 = new QWidget(central);
    sPanel2->setObjectName("sPanel2");
    sPanel2->setFixedWidth(PhotoPanelWidth);
    // The photo column starts hidden, and while hidden it takes no width in the outer row.
    sPanel2->hide();
    outer->addWidget(sPanel2);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setFixedHeight(StatusBarHeight);
    status->setSizeGripEnabled(false);
    setStatusBar(status);
    // The zone stays in sight; the actions' lines come and go beside it.
    LabelStatusZone = new QLabel(status);
    LabelStatusZone->setObjectName("LabelStatusZone");
    status->addPermanentWidget(LabelStatusZone);
    CreateOpenMenu();
    CreateEditMenu();
    CreateViewMenu();
}

// Fills the fixed-height toolbar with a left-aligned row of picture buttons in three groups split
// by 10-pixel gaps, then the hidden time zone picture and box. The plan button is placed by hand
// at the right end rather than by the row.
QWidget* TFrmMain::CreateToolbar(QWidget* parent) {
    PanelToolbar = new QWidget(parent);
    PanelToolbar->setObjectName("PanelToolbar");
    PanelToolbar->setFixedHeight(ToolbarHeight);
    auto* row = new QHBoxLayout(PanelToolbar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // Makes one button of the common toolbar size, appends it to the row and returns it, so the
    // order of the calls below is the buttons' left-to-right order.
    auto add = [&](const char* name, const char* hint, const char* theme, const char* picture) {
        QToolButton* b = MakePictureButton(PanelToolbar, name, hint, ThemedIcon(theme, picture), ToolbarButtonSize,
                                           ToolbarPictureSize);
        row->addWidget(b);
        return b;
    };
    ButtonDownload = add("ButtonDownload", "Download", "", "download.svg");
    ButtonDeleteLog = add("ButtonDeleteLog", "Delete Log", "", "delete-log.svg");
    row->addSpacing(10);
    ButtonOpenFile = add("ButtonOpenFile", "Open file", "document-open", "open-file.svg");
    ButtonSaveFile = add("ButtonSaveFile", "Save file", "document-save", "save-file.svg");
    ButtonPOI = add("ButtonPOI", "POI", "", "poi.svg");
    ButtonKMZ = add("ButtonKMZ", "Convert to KMZ", "", "kmz.svg");
    row->addSpacing(10);
    ButtonGMap = add("ButtonGMap", "Map of the journey", "", "map.svg");
    ButtonSpeed = add("ButtonSpeed", "Speed", "", "speed.svg");
    ButtonAltitude = add("ButtonAltitude", "Altitude", "", "altitude.svg");
    // The way back to the grid from the map and the charts.
    ButtonGPSData = add("ButtonGPSData", "GPS Data", "", "gps-data.svg");

    ImageTimeZone = new TImage("ImageTimeZone", OwnPicture("time-zone.svg"), 24, PanelToolbar);
    ImageTimeZone->setToolTip("Time Zone");
    // The time zone picture and box start hidden, and while hidden they take no room in the row.
    ImageTimeZone->hide();
    row->addWidget(ImageTimeZone);
    ComboBoxTimeZone = MakeComboBox(PanelToolbar, "ComboBoxTimeZone", "Time Zone", Range(12, -12, -1), false);
    ComboBoxTimeZone->hide();
    row->addWidget(ComboBoxTimeZone);
    // The stretch takes the free width, which keeps the buttons packed at the left.
    row->addStretch(1);

    // Kept at the toolbar's right end by FormResize, outside the row.
    sbtnStatistic = MakePictureButton(PanelToolbar, "sbtnStatistic", "Trainning Plan", OwnPicture("plan.svg"),
                                      QSize(72, 70), 44);
    // Placed by coordinates, not by the row: y = (76 - 70) / 2 = 3 centres the 70-pixel button in
    // the 76-pixel toolbar. x uses the toolbar's width at this moment, before any layout has sized
    // it; the event filter installed next routes the toolbar's events, its resizes among them, to
    // this form's eventFilter.
    sbtnStatistic->move(PanelToolbar->width() - StatisticRightGap, (ToolbarHeight - 70) / 2);
    PanelToolbar->installEventFilter(this);
    // The window shrinks no further than the row of buttons and "Trainning
    // Plan" beside it: no button slides under another.
    PanelToolbar->setMinimumWidth(row->minimumSize().width() + StatisticRightGap);

    // The plan button is wired once the plan window exists.
    sbtnStatistic->setEnabled(false);
    return PanelToolbar;
}

// Builds the filter bar's controls, each parented to the bar, hands their placing to
// LayOutFilterBar and returns the bar hidden.
QWidget* TFrmMain::CreateFilterBar(QWidget* parent) {
    PanelFilter = new QWidget(parent);
    PanelFilter->setObjectName("PanelFilter");
    PanelFilter->setFixedHeight(FilterBarHeight);
    const TFormatSettings& formats = FormatSettings();

    auto datePicker = [&](const char* name, const char* hint) {
        auto* p = new QDateEdit(PanelFilter);
        p->setObjectName(name);
        p->setToolTip(hint);
        p->setDisplayFormat(formats.ShortDateFormat);
        p->setCalendarPopup(true);
        return p;
    };
    // Time pickers show the long time format. The start picker begins at 00:00:00 and the end
    // picker at 23:59:59, so with equal dates the range spans the whole day.
    auto timePicker = [&](const char* name, const char* hint, QTime initial) {
        auto* p = new QTimeEdit(PanelFilter);
        p->setObjectName(name);
        p->setToolTip(hint);
        p->setDisplayFormat(formats.LongTimeFormat);
        p->setTime(initial);
        return p;
    };
    LabelFrom = MakeLabel(PanelFilter, "LabelFrom", ">=");
    DatePickerStart = datePicker("DatePickerStart", "Date Start");
    TimePickerStart = timePicker("TimePickerStart", "Time Satrt", QTime(0, 0, 0));
    LabelTo = MakeLabel(PanelFilter, "LabelTo", "<=");
    DatePickerEnd = datePicker("DatePickerEnd", "Date End");
    TimePickerEnd = timePicker("TimePickerEnd", "Time End", QTime(23, 59, 59));

    Image4 = new TImage("Image4", OwnPicture("speed.svg"), 24, PanelFilter);
    Image4->setToolTip("Speed Over");
    Label1 = MakeLabel(PanelFilter, "Label1", ">=");
    // The lower bound counts up 0, 10, ..., 200 and the upper bound down 200, ..., 0. The 'Over'
    // box starts at DefaultSpeedLower and the 'Lower' box at DefaultSpeedUpper, the same values
    // ButtonFilteringClick falls back to.
    ComboBoxSpeedOver = MakeComboBox(PanelFilter, "ComboBoxSpeedOver", "Speed Over", Range(0, 200, 10), true);
    ComboBoxSpeedOver->setCurrentText(QString::number(DefaultSpeedLower));
    Image5 = new TImage("Image5", OwnPicture("speed.svg"), 24, PanelFilter);
    Image5->setToolTip("Speed Lower");
    Label29 = MakeLabel(PanelFilter, "Label29", "<=");
    ComboBoxSpeedLower = MakeComboBox(PanelFilter, "ComboBoxSpeedLower", "Speed Lower", Range(200, 0, -10), true);
    ComboBoxSpeedLower->setCurrentText(QString::number(DefaultSpeedUpper));
    ImageRecordInterval = new TImage("ImageRecordInterval", OwnPicture("time-zone.svg"), 24, PanelFilter);
    ImageRecordInterval->setToolTip("Record Interval");
    ComboBoxRecordInterval = MakeComboBox(PanelFilter, "ComboBoxRecordInterval", "Record Interval",
                                          {"1", "2", "3", "5", "10", "15", "20", "30", "40", "50"}, false);
    ComboBoxRecordInterval->setCurrentText("1");

    ButtonFiltering = MakePictureButton(PanelFilter, "ButtonFiltering", "Filtering", OwnPicture("filter-off.svg"),
                                        QSize(60, 60), 40);
    ButtonSummary = MakePictureButton(PanelFilter, "ButtonSummary", "Summary", OwnPicture("summary.svg"),
                                      QSize(52, 52), 36);
    ButtonLandmark = MakePictureButton(PanelFilter, "ButtonLandmark", "Landmark", OwnPicture("poi.svg"),
                                       QSize(52, 52), 36);
    // The landmark button, the settings button and the port box start out of use: the two buttons
    // hidden, the box empty and disabled.
    ButtonLandmark->hide();
    CheckBoxEnableManualDownload = new QCheckBox("Enable Manual download", PanelFilter);
    CheckBoxEnableManualDownload->setObjectName("CheckBoxEnableManualDownload");
    CheckBoxEnableManualDownload->setToolTip("Enable Manual download");
    ComboBoxComport = MakeComboBox(PanelFilter, "ComboBoxComport", "Setting Com Port", {}, false);
    ComboBoxComport->setEnabled(false);
    BitButtonSetting = MakePictureButton(PanelFilter, "BitButtonSetting", "Setting", OwnPicture("download.svg"),
                                         QSize(52, 52), 36);
    BitButtonSetting->hide();

    // Runs only after every control above exists, because it places them through their member
    // pointers.
    LayOutFilterBar();
    // Hidden from the start, so the bar's fixed 70 pixels are not taken from the work column until
    // it is shown.
    PanelFilter->hide();
    return PanelFilter;
}

// Two rows beside the buttons (the time range above, the speed range and the
// interval below), so the bar fits a window of 1024 pixels and never widens
// the window it is shown in.
void TFrmMain::LayOutFilterBar() {
    // Makes one left-aligned line of the given widgets, 4 pixels apart, with a stretch after them.
    // The returned layout has no parent until it is added below, which then owns it.
    auto line = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setSpacing(4);
        for (QWidget* w : widgets) l->addWidget(w);
        l->addStretch(1);
        return l;
    };
    auto* ranges = new QVBoxLayout;
    ranges->setSpacing(2);
    ranges->addLayout(line({LabelFrom, DatePickerStart, TimePickerStart, LabelTo, DatePickerEnd, TimePickerEnd}));
    ranges->addLayout(line({Image4, Label1, ComboBoxSpeedOver, Image5, Label29, ComboBoxSpeedLower,
                            ImageRecordInterval, ComboBoxRecordInterval}));
    auto* port = new QVBoxLayout;
    port->setSpacing(2);
    port->addWidget(CheckBoxEnableManualDownload);
    port->addWidget(ComboBoxComport);

    // The bar's own layout holds the ranges column, the filter, summary and landmark buttons, the
    // port column and the settings button, with a closing stretch keeping everything to the left.
    // ButtonLandmark and BitButtonSetting stay in the row while hidden and take no width until
    // shown.
    auto* row = new QHBoxLayout(PanelFilter);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addLayout(ranges);
    for (QWidget* w : {static_cast<QWidget*>(ButtonFiltering), static_cast<QWidget*>(ButtonSummary),
                       static_cast<QWidget*>(ButtonLandmark)})
        row->addWidget(w);
    row->addLayout(port);
    row->addWidget(BitButtonSetting);
    row->addStretch(1);
}

// The ampersands mark each entry's mnemonic letter, here and in the other two menus.
void TFrmMain::CreateOpenMenu() {
    QMenu* open = menuBar()->addMenu("&Open");
    open->setObjectName("MenuOpen");
    ActionOpenLogFile = open->addAction("Log or track &file...");
    ActionOpenLogFile->setObjectName("ActionOpenLogFile");
    ActionOpenMemoryImage = open->addAction("Logger &memory image...");
    ActionOpenMemoryImage->setObjectName("ActionOpenMemoryImage");
}

void TFrmMain::CreateEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("MenuEdit");
    ActionUndo = edit->addAction("&Undo");
    ActionUndo->setObjectName("ActionUndo");
    // Uses the platform's standard undo shortcut; the action starts disabled.
    ActionUndo->setShortcut(QKeySequence::Undo);
    ActionUndo->setEnabled(false);
    edit->addSeparator();
    ActionTimeZone = edit->addAction("&Time zone...");
    ActionTimeZone->setObjectName("ActionTimeZone");
}

// The three View entries are checkable, so each carries an on/off state of its own.
void TFrmMain::CreateViewMenu() {
    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("MenuView");
    ActionFilterBar = view->addAction("&Filter bar");
    ActionFilterBar->setObjectName("ActionFilterBar");
    ActionFilterBar->setCheckable(true);
    ActionSummaryPanel = view->addAction("&Summary panel");
    ActionSummaryPanel->setObjectName("ActionSummaryPanel");
    ActionSummaryPanel->setCheckable(true);
    ActionPhotoPanel = view->addAction("&Photo panel");
    ActionPhotoPanel->setObjectName("ActionPhotoPanel");
    ActionPhotoPanel->setCheckable(true);
}

}  // namespace trelvix::ui
