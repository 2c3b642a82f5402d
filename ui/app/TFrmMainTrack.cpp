// TFrmMain: opening a log, the journey tree's handlers, the landmark and
// filter buttons, the speed boxes and the summary labels. The work itself is
// the data module's; these handlers read the controls and show the results.
#include "ui/common/AppLook.h"
#include "ui/app/TFrmMain.h"
#include "ui/app/TViewArea.h"
#include "ui/common/LocalPath.h"
#include "ui/common/StatusLine.h"
#include "ui/common/Text8Bit.h"
#include "ui/common/TTimeZoneDialog.h"
#include "core/app/NumberFormat.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportToFile.h"

#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTimeEdit>
#include <QToolButton>

#include <ctime>

namespace trelvix::ui {

namespace {

// Joins a date picker and a time picker into one TDateTime by adding the encoded date to the
// encoded time of day; seconds are kept and milliseconds dropped.
TDateTime PickerDateTime(const QDateEdit* date, const QTimeEdit* time) {
    const QDate d = date->date();
    const QTime t = time->time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second());
}

// The reverse of PickerDateTime: splits the value into its parts and sets both pickers.
void SetPickers(QDateEdit* date, QTimeEdit* time, TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    date->setDate(QDate(p.year, p.month, p.day));
    time->setTime(QTime(p.hour, p.minute, p.second));
}

}  // namespace

// Orders byte strings by the system locale's collation rather than by byte values. The collator
// lives in a shared_ptr captured by value, so it outlives this call and every copy of the returned
// function shares one collator.
TTextCompare TFrmMain::LocaleTextLess() const {
    auto collator = std::make_shared<QCollator>(QLocale::system());
    return [collator](std::string_view a, std::string_view b) {
        return collator->compare(FromBytes(a), FromBytes(b)) < 0;
    };
}

// Opens a file into the data module and the journey tree. The tree is refilled while a
// TTreeRebuild on the model is alive, and that scope ends before the view selects the node
// OpenLogFile returned.
void TFrmMain::LoadLog(const QString& file) {
    const TJourneyNode* selected = nullptr;
    {
        TTreeRebuild rebuild(treeModel_);
        selected = dm_->OpenLogFile(LocalPath(file), journeyTree_, LocaleTextLess());
    }
    TreeView1->SelectQuietly(selected);
    // Leaves the start hint for the grid; any other panel already in front stays in front.
    if (FrontPanel() == spnlStartHint) ViewArea->BringToFront(spnlGPSData);
    ShowLogTitle();
}

// Asks for a file, then lets the user save or drop changes to the open log. A cancelled file
// dialog (an empty name) or a false KeepChangedLog stops before anything is read.
void TFrmMain::ButtonOpenFileClick() {
    if (!dm_) return;
    const QString file = desktop_->OpenLogFile(this);
    if (file.isEmpty() || !KeepChangedLog()) return;
    Guarded(
        [&] {
            LoadLog(file);
            ShowStatusLine(this, QString("Opened %1 (%2)")
                                     .arg(QFileInfo(file).fileName(), PointCount(dm_->CDSVelmora.RowCount())));
            // What was skipped on the way (points of a track file without a time, ...).
            if (!dm_->LoadWarnings().empty()) {
                QStringList warnings;
                for (const std::string& w : dm_->LoadWarnings()) warnings << FromBytes(w);
                ShowNote(ToBytes(warnings.join("\n")));
            }
        },
        file);
    ShowLogTitle();  // also when the opening failed and the table closed
}

// Opens gps_log.nav from the working folder when that file exists; otherwise it does nothing.
void TFrmMain::LoadLastLog() {
    if (!dm_) return;
    const QString log = workingFolder_ + "/gps_log.nav";
    if (!QFileInfo::exists(log)) return;
    Guarded([&] { LoadLog(log); }, log);
}

// Empties both the module and the tree within one TTreeRebuild scope on the model.
void TFrmMain::CloseLog() {
    TTreeRebuild rebuild(treeModel_);
    dm_->CloseLog();
    journeyTree_.Clear();
}

void TFrmMain::LoadLogAgain(const QString& file) {
    Guarded([&] { LoadLog(file); }, file);
    ShowLogTitle();  // also when the opening failed and the table closed
}

void TFrmMain::ShowTimeZone() {
    // Shown only when there is a data module; the zone's label is asked for at the current time.
    if (dm_) LabelStatusZone->setText("Time zone: " + FromBytes(dm_->Settings.Zone.Label(std::time(nullptr))));
}

void TFrmMain::ActionTimeZoneClick() {
    if (!dm_) return;
    // A cancelled dialog gives no value, and choosing the zone already set changes nothing.
    if (const std::optional<TTimeZone> zone = TTimeZoneDialog::Choose(dm_->Settings.Zone, this))
        if (!(*zone == dm_->Settings.Zone)) ChangeZone(*zone);
}

// Returns false without a module, when the user cancels saving an imported log's changes, or when
// dm_->ChangeZone does not return inside Guarded, since 'stored' is set only after it returns.
// When the module reports that the log must be read again, the same file is reopened in the new
// zone and the status line says so.
bool TFrmMain::ChangeZone(const TTimeZone& zone) {
    if (!dm_) return false;
    // An imported track's local times come from the zone: it is read again,
    // so what changed in it since it opened is offered to be saved first.
    if (dm_->Imported && !KeepChangedLog()) return false;
    bool stored = false, readAgain = false;
    Guarded([&] {
        readAgain = dm_->ChangeZone(zone);
        stored = true;
    });
    if (!stored) return false;
    ShowTimeZone();
    QString line = "Time zone set to " + FromBytes(zone.Label(std::time(nullptr)));
    if (readAgain) {
        const QString file = QFile::decodeName(dm_->LogFileName().c_str());
        LoadLogAgain(file);
        line += "; " + QFileInfo(file).fileName() + " read again in it";
    }
    ShowStatusLine(this, line);
    return true;
}

// True when the photo places were saved, or when the user agrees to close the log without them.
bool TFrmMain::KeepEditedLog() {
    const QString log = QFile::decodeName(dm_->LogFileName().c_str());
    bool saved = false;
    Guarded(
        [&] {
            SaveEditedLog(*dm_);
            saved = true;
        },
        log);
    // The error said why; leaving without the places is the user's choice.
    return saved || desktop_->Confirm(this, windowTitle(),
                                      "The photo places could not be saved into " + log +
                                          ".\nClose the log without them?");
}

// True when the caller may go on and replace the log. Without a module this holds at once. A log
// that was not imported but was edited goes to KeepEditedLog. Otherwise it holds at once unless
// ImportedLogChanged. A changed import may be cancelled, discarded or saved as .nav; the save
// dialog proposes the import's folder and base name, so /data/ride.gpx gives /data/ride.nav. An
// empty answer or a failed save returns false.
bool TFrmMain::KeepChangedLog() {
    if (!dm_) return true;
    if (!dm_->Imported && dm_->LogEdited()) return KeepEditedLog();
    if (!dm_->ImportedLogChanged()) return true;
    const QFileInfo log(QFile::decodeName(dm_->LogFileName().c_str()));
    const QString text = QString("The log %1 has changed since it was opened (sorted, or photos mapped to it), and "
                                 "its file is never rewritten.\nSave the log as a .nav file?")
                             .arg(log.fileName());
    switch (desktop_->AskKeepLog(this, windowTitle(), text)) {
    case TDesktop::TKeepChoice::Cancel: return false;
    case TDesktop::TKeepChoice::Discard: return true;
    case TDesktop::TKeepChoice::Save: break;
    }
    const QString target = desktop_->SaveNavFile(this, log.absolutePath() + "/" + log.completeBaseName() + ".nav");
    if (target.isEmpty()) return false;
    bool saved = false;
    Guarded(
        [&] {
            SaveLogAsNav(*dm_, QFile::encodeName(target).toStdString());
            saved = true;
            ShowStatusLine(this, QString("Saved %1 (%2)")
                                     .arg(QFileInfo(target).fileName(), PointCount(dm_->CDSVelmora.RowCount())));
        },
        target);
    return saved;
}

// Keeps the current row: its bookmark is taken before the module rebuilds the view and restored
// after, unless there was none.
void TFrmMain::TreeView1Change(const TJourneyNode* node) {
    if (!dm_ || !node) return;
    // The row the user was on stays current when the new view holds it.
    const TTrackTable::TBookmark row = dm_->CDSVelmora.GetBookmark();
    Guarded([&] {
        dm_->TreeView1Change(*node);
        if (row != TTrackTable::NoBookmark) dm_->CDSVelmora.GotoBookmark(row);
    });
}

void TFrmMain::TreeView1Click() {
    if (!dm_) return;
    Guarded([&] { dm_->TreeView1Click(TreeView1->SelectedNode()); });
}

void TFrmMain::ButtonPOIClick() {
    if (dm_) dm_->ButtonPOIClick();
}

// Reads both speed boxes, falling back to the defaults for any text TryStrToInt does not accept,
// and passes them to the module with the start and end date-times.
void TFrmMain::ButtonFilteringClick() {
    if (!dm_) return;
    const int32_t lower = TryStrToInt(ToBytes(ComboBoxSpeedOver->currentText())).value_or(DefaultSpeedLower);
    const int32_t upper = TryStrToInt(ToBytes(ComboBoxSpeedLower->currentText())).value_or(DefaultSpeedUpper);
    dm_->ButtonFilteringClick(PickerDateTime(DatePickerStart, TimePickerStart),
                              PickerDateTime(DatePickerEnd, TimePickerEnd), lower, upper);
}

void TFrmMain::SetFilteringPicture(int picture) {
    // Picture 1 shows the filter as on; any other value shows it as off.
    ButtonFiltering->setIcon(OwnPicture(picture == 1 ? "filter-on.svg" : "filter-off.svg"));
}

// Fills every summary value except memory usage, and moves each pair of pickers to a range end
// only when that end is given.
void TFrmMain::ShowParameters(const TSummaryTexts& texts, std::optional<TDateTime> rangeStart,
                              std::optional<TDateTime> rangeEnd) {
    slblTotalDistance->setText(FromBytes(texts.TotalDistance));
    slblMaxHeight->setText(FromBytes(texts.MaxHeight));
    slblMaxSpeed->setText(FromBytes(texts.MaxSpeed));
    slblMinHeight->setText(FromBytes(texts.MinHeight));
    slblTotalTime->setText(FromBytes(texts.TotalTime));
    slblTotalMoveTime->setText(FromBytes(texts.TotalMoveTime));
    slblAvgSpeed->setText(FromBytes(texts.AvgSpeed));
    if (rangeStart) SetPickers(DatePickerStart, TimePickerStart, *rangeStart);
    if (rangeEnd) SetPickers(DatePickerEnd, TimePickerEnd, *rangeEnd);
}

void TFrmMain::ConnectFilterBar() {
    // Typed keys arrive at the box, which holds the focus and hands them to
    // its line edit without passing that one's filters; both are watched.
    for (QComboBox* box : {ComboBoxSpeedOver, ComboBoxSpeedLower}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // editTextChanged fires on each edit, whether typed or chosen from the list, so every change
    // gets checked.
    connect(ComboBoxSpeedOver, &QComboBox::editTextChanged, this, &TFrmMain::ComboBoxSpeedOverChange);
    connect(ComboBoxSpeedLower, &QComboBox::editTextChanged, this, &TFrmMain::ComboBoxSpeedLowerChange);
}

// ComboBoxSpeedOverKeyPress, ComboBoxSpeedLowerKeyPress: only digits,
// backspace, tab and enter reach the box. Keys without a character (arrows,
// Delete) are no key presses of this kind and pass.
bool TFrmMain::SpeedBoxKeyPress(QObject* watched, QEvent* event) {
    // Returning true swallows the event, and false lets it go on.
    if (event->type() != QEvent::KeyPress) return false;
    const bool speedBox = watched == ComboBoxSpeedOver || watched == ComboBoxSpeedLower ||
                          watched == ComboBoxSpeedOver->lineEdit() || watched == ComboBoxSpeedLower->lineEdit();
    if (!speedBox) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false;
    // Only the first character of the key's text decides.
    const QChar c = text.front();
    // '\b' is backspace, '\t' is tab, '\r' and '\n' are enter, and 0x7F is the DEL character.
    const bool allowed = (c >= '0' && c <= '9') || c == '\b' || c == '\t' || c == '\r' || c == '\n' ||
                         c == QChar(0x7F);
    return !allowed;
}

void TFrmMain::ComboBoxSpeedOverChange() {
    // Text that TryStrToInt rejects is replaced at once by the default.
    if (!TryStrToInt(ToBytes(ComboBoxSpeedOver->currentText())))
        ComboBoxSpeedOver->setEditText(QString::number(DefaultSpeedLower));
}

void TFrmMain::ComboBoxSpeedLowerChange() {
    // The same rule for the upper box, with DefaultSpeedUpper.
    if (!TryStrToInt(ToBytes(ComboBoxSpeedLower->currentText())))
        ComboBoxSpeedLower->setEditText(QString::number(DefaultSpeedUpper));
}

}  // namespace trelvix::ui
