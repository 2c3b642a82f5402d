/*
 * One modal dialog serves both new and existing plan entries: NewEntry or EditEntry fills the
 * fields and sets editing_, then the caller runs exec. OK builds a row of text fields and passes
 * it through PlanEntryFromFields; a failed check shows its message in LabelProblem and keeps the
 * dialog open. The owner's Save and Delete callbacks do the writing, and the dialog accepts only
 * when the callback returns true or is unset.
 */
#include "ui/plan/TFrmPlanEntry.h"
#include "ui/common/Controls.h"
#include "core/plan/PlanFile.h"
#include "core/app/DateTime.h"
#include "core/app/TrelvixError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace trelvix::ui {
namespace {

// The kinds of training a user picks, with the MODE each is stored as, and
// the colour a new entry of that kind is drawn in.
struct TKind {
    // Stored as the combo item's data and read back through findData and currentData.
    int Mode;
    const char* Name;
    const char* Color;
};
// The order is the combo's order; the first kind gives the fallback colour and the default kind of
// a new entry.
constexpr TKind Kinds[] = {
    {PlanJogging, "Jogging", "#2E8B57"},
    {PlanBiking, "Biking", "#800080"},
    {PlanSwimming, "Swimming", "#1E90FF"},
    {0, "Reminder (red clock)", "#B22222"},
    {1, "Reminder (grey clock)", "#808080"},
};

// Also used for MoveTime, whose time of day is the moving duration.
QDateTime ToQDateTime(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Worked example: 15 significant digits with 'g' show 12.5 as "12.5" and 0.1 as "0.1", without
// binary noise.
QString Number(double value) { return QString::number(value, 'g', 15); }

}  // namespace

TFrmPlanEntry::TFrmPlanEntry(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmPlanEntry");
    setWindowTitle("Training");
    setModal(true);

    EditSubject = new QLineEdit(this);
    EditSubject->setObjectName("EditSubject");
    EditSubject->setPlaceholderText("the kind of training when left empty");
    DateEditDay = new QDateEdit(this);
    DateEditDay->setObjectName("DateEditDay");
    DateEditDay->setDisplayFormat("yyyy/MM/dd");
    DateEditDay->setCalendarPopup(true);
    TimeEditStart = new QTimeEdit(this);
    TimeEditStart->setObjectName("TimeEditStart");
    TimeEditStart->setDisplayFormat("HH:mm");
    ComboBoxKind = MakeComboBox(this, "ComboBoxKind", "Kind of training", {}, false);
    for (const TKind& k : Kinds) ComboBoxKind->addItem(k.Name, k.Mode);
    EditDistance = new QLineEdit(this);
    EditDistance->setObjectName("EditDistance");
    // The unit's index is the stored MUnit: km 0, mi 1, nmi 2.
    ComboBoxDistanceUnit = MakeComboBox(this, "ComboBoxDistanceUnit", "Unit of the distance", {"km", "mi", "nmi"}, false);
    TimeEditMoving = new QTimeEdit(this);
    TimeEditMoving->setObjectName("TimeEditMoving");
    TimeEditMoving->setDisplayFormat("HH:mm:ss");
    EditEnergy = new QLineEdit(this);
    EditEnergy->setObjectName("EditEnergy");
    EditNotes = new QLineEdit(this);
    EditNotes->setObjectName("EditNotes");
    LabelProblem = new QLabel(this);
    LabelProblem->setObjectName("LabelProblem");
    LabelProblem->setWordWrap(true);
    LabelProblem->setStyleSheet("color: #B00020;");
    LabelProblem->hide();

    auto* distance = new QHBoxLayout;
    distance->addWidget(EditDistance, 1);
    distance->addWidget(ComboBoxDistanceUnit);
    auto* form = new QFormLayout;
    form->addRow("&Day:", DateEditDay);
    form->addRow("&Start:", TimeEditStart);
    form->addRow("&Kind:", ComboBoxKind);
    // A row of two widgets takes no buddy by itself: the label names the edit.
    auto* distanceLabel = new QLabel("D&istance:", this);
    distanceLabel->setBuddy(EditDistance);
    form->addRow(distanceLabel, distance);
    form->addRow("&Moving time:", TimeEditMoving);
    form->addRow("&Energy:", EditEnergy);
    form->addRow("S&ubject:", EditSubject);
    form->addRow("&Notes:", EditNotes);

    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonDelete = new QPushButton("&Delete", this);
    ButtonDelete->setObjectName("ButtonDelete");
    // With autoDefault off, focusing Delete does not make it the default, so Enter still presses
    // OK.
    ButtonDelete->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonDelete);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelProblem);
    layout->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, &TFrmPlanEntry::OkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFrmPlanEntry::DeleteClick);
}

void TFrmPlanEntry::SelectKind(int mode) {
    // An unknown mode makes findData return -1, and std::max turns that into the first kind,
    // Jogging.
    ComboBoxKind->setCurrentIndex(std::max(0, ComboBoxKind->findData(mode)));
}

void TFrmPlanEntry::NewEntry(QDate day) {
    // With no entry being edited, the saved entry goes to Save as a new one.
    editing_.reset();
    setWindowTitle("New training");
    DateEditDay->setDate(day);
    TimeEditStart->setTime(QTime(8, 0));
    SelectKind(PlanJogging);
    EditDistance->clear();
    ComboBoxDistanceUnit->setCurrentIndex(0);
    TimeEditMoving->setTime(QTime(0, 0));
    EditEnergy->clear();
    EditSubject->clear();
    EditNotes->clear();
    LabelProblem->hide();
    ButtonDelete->hide();
    DateEditDay->setFocus();
}

void TFrmPlanEntry::EditEntry(const TPlanEntry& entry) {
    // The copy supplies the OID, the stored colour and the entry that Delete removes.
    editing_ = entry;
    setWindowTitle("Training");
    const QDateTime start = ToQDateTime(entry.StartTime);
    DateEditDay->setDate(start.date());
    TimeEditStart->setTime(start.time());
    SelectKind(entry.Mode);
    EditDistance->setText(Number(entry.Distance));
    // Only a unit index the combo has is selected.
    if (entry.MUnit >= 0 && entry.MUnit < ComboBoxDistanceUnit->count()) ComboBoxDistanceUnit->setCurrentIndex(entry.MUnit);
    TimeEditMoving->setTime(ToQDateTime(entry.MoveTime).time());
    EditEnergy->setText(Number(entry.Consume));
    EditSubject->setText(QString::fromStdString(entry.Subject));
    EditNotes->setText(QString::fromStdString(entry.Notes));
    LabelProblem->hide();
    ButtonDelete->show();
    DateEditDay->setFocus();
}

std::optional<TPlanEntry> TFrmPlanEntry::CheckedEntry() {
    // The fields as a CSV row of the import, so that the same checks read them.
    const QDateTime start(DateEditDay->date(), QTime(TimeEditStart->time().hour(), TimeEditStart->time().minute()));
    // Worked example: start 08:00 with a moving time of 01:15:30 gives an end of 09:15:30; a long
    // training can end on the next day.
    const QDateTime end = start.addSecs(TimeEditMoving->time().msecsSinceStartOfDay() / 1000);
    // A blank subject becomes the kind's name.
    const QString subject = EditSubject->text().trimmed().isEmpty() ? ComboBoxKind->currentText() : EditSubject->text();
    QString color = Kinds[0].Color;
    for (const TKind& k : Kinds)
        if (k.Mode == ComboBoxKind->currentData().toInt()) color = k.Color;
    // An edited entry of unchanged kind keeps its own stored colour; a new entry, or a change of
    // kind, takes the colour of the chosen kind.
    const std::vector<std::string> fields = {
        subject.toStdString(),
        start.toString("yyyy/MM/dd HH:mm:ss").toStdString(),
        end.toString("yyyy/MM/dd HH:mm:ss").toStdString(),
        std::to_string(ComboBoxKind->currentData().toInt()),
        EditDistance->text().trimmed().toStdString(),
        std::to_string(ComboBoxDistanceUnit->currentIndex()),
        TimeEditMoving->time().toString("HH:mm:ss").toStdString(),
        EditEnergy->text().trimmed().toStdString(),
        editing_ && editing_->Mode == ComboBoxKind->currentData().toInt() ? HtmlColor(editing_->Color)
                                                                         : color.toStdString(),
        EditNotes->text().toStdString(),
    };
    try {
        // Bad fields make this throw ETrelvixError, whose message the user sees under the form.
        TPlanEntry entry = PlanEntryFromFields(fields, "");
        // The edited entry's OID is carried over, so Save replaces that entry.
        if (editing_) entry.OID = editing_->OID;
        LabelProblem->hide();
        return entry;
    } catch (const ETrelvixError& e) {
        LabelProblem->setText(QString::fromStdString(e.FullMessage()));
        LabelProblem->show();
        return std::nullopt;
    }
}

void TFrmPlanEntry::OkClick() {
    const std::optional<TPlanEntry> entry = CheckedEntry();
    if (!entry) return;
    // A failed check or a failed save keeps the dialog open; with no Save set it simply accepts.
    if (Save && !Save(*entry)) return;
    accept();
}

void TFrmPlanEntry::DeleteClick() {
    // Only an entry being edited can be deleted; the button is hidden for a new one.
    if (!editing_) return;
    if (Delete && !Delete(*editing_)) return;
    accept();
}

}  // namespace trelvix::ui
