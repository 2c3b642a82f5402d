/*
 * Builds a modal dialog of four text fields and a when-full box that shows the logger's recording
 * settings and writes back only those the user changed. Load reads the settings through the Query
 * callback into loaded_ and the fields; OK parses the fields onto a copy of loaded_, sends the
 * changed ones through Apply, and closes only when Apply reports no failure. Load has to run
 * before OK means anything, since loaded_ is both the base of the new settings and what each field
 * is compared with. Any failure, from parsing or from a callback, is written to LabelMessage and
 * the dialog stays open.
 */
#include "ui/device/TFrmLoggerSetup.h"

#include "core/device/LoggerFields.h"
#include "ui/common/Text8Bit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace trelvix::ui {
namespace {

// Creates a line edit owned by parent, with the object name it is found by and the hint as its
// tooltip.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

}  // namespace

TFrmLoggerSetup::TFrmLoggerSetup(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmLoggerSettings");
    setWindowTitle("Logger settings");
    setModal(true);
    EditFields = MakeEdit(this, "EditFields", "The fields of each record, separated by commas");
    EditInterval = MakeEdit(this, "EditInterval", "Seconds between records, in tenths at most");
    EditDistance = MakeEdit(this, "EditDistance", "Metres between records; 0: not used");
    EditSpeed = MakeEdit(this, "EditSpeed", "Records only above this speed in km/h; 0: not used");
    ComboBoxWhenFull = new QComboBox(this);
    ComboBoxWhenFull->setObjectName("ComboBoxWhenFull");
    ComboBoxWhenFull->addItems({"Overwrite the oldest records", "Stop recording"});
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName("LabelMessage");
    LabelMessage->setWordWrap(true);
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    connect(ButtonOK, &QPushButton::clicked, this, &TFrmLoggerSetup::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Fields:", EditFields);
    form->addRow("Interval (s):", EditInterval);
    form->addRow("Distance (m):", EditDistance);
    form->addRow("Speed (km/h):", EditSpeed);
    form->addRow("When full:", ComboBoxWhenFull);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(LabelMessage);
    column->addLayout(buttons);
    setMinimumWidth(420);
}

void TFrmLoggerSetup::Show(const THalvoLoggerSettings& s) {
    EditFields->setText(FromBytes(LoggerFieldsText(s.Format)));
    EditInterval->setText(FromBytes(TenthsText(s.Interval)));
    EditDistance->setText(FromBytes(TenthsText(s.Distance)));
    EditSpeed->setText(FromBytes(TenthsText(s.Speed)));
    // Only a stored 2 shows as "Stop recording"; any other value shows as "Overwrite the oldest
    // records".
    ComboBoxWhenFull->setCurrentIndex(s.WhenFull == 2 ? 1 : 0);
}

std::string TFrmLoggerSetup::Load() {
    // Without a Query callback nothing is read, and loaded_ and the fields keep what they held.
    if (!Query) return "The device library cannot reach the logger's settings";
    THalvoLoggerSettings s{};
    // Query fills s; a non-empty text is the failure reason, returned as it came, and then loaded_
    // and the fields stay as they were.
    std::string why = Query(s);
    if (!why.empty()) return why;
    loaded_ = s;
    Show(s);
    // Clears the message left by an earlier failed OK.
    LabelMessage->clear();
    return {};
}

void TFrmLoggerSetup::ButtonOKClick() {
    // Starting from loaded_ keeps any part of the settings this dialog does not edit at what the
    // logger reported.
    THalvoLoggerSettings wanted = loaded_;
    const auto fields = ParseLoggerFields(ToBytes(EditFields->text()));
    if (!fields) {
        LabelMessage->setText("The fields are names from " + FromBytes(LoggerFieldsText(0xFFFFF)) +
                              ", separated by commas");
        return;
    }
    wanted.Format = *fields;
    // One table lets a single loop parse all three numbers by the same rule; each Value points
    // into wanted.
    const struct {
        QLineEdit* Edit;
        uint32_t* Value;
        const char* What;
    } numbers[] = {{EditInterval, &wanted.Interval, "The interval is a number of seconds"},
                   {EditDistance, &wanted.Distance, "The distance is a number of metres"},
                   {EditSpeed, &wanted.Speed, "The speed is a number of km/h"}};
    // The first field that fails to parse stops the loop and takes the focus; values parsed before
    // it sit only in wanted, and nothing is sent.
    for (const auto& n : numbers) {
        const auto tenths = ParseTenths(ToBytes(n.Edit->text()));
        if (!tenths) {
            LabelMessage->setText(QString(n.What) + " with at most one decimal");
            n.Edit->setFocus();
            return;
        }
        *n.Value = *tenths;
    }
    // The inverse of the mapping in Show: index 1 gives 2, index 0 gives 1, so a stored value
    // other than 1 or 2 counts as changed on OK.
    wanted.WhenFull = ComboBoxWhenFull->currentIndex() == 1 ? 2 : 1;
    // One bit per changed setting, so Apply is told which to write; with only the interval edited,
    // which is HalvoSettingInterval alone.
    int32_t which = 0;
    if (wanted.Format != loaded_.Format) which |= HalvoSettingFormat;
    if (wanted.Interval != loaded_.Interval) which |= HalvoSettingInterval;
    if (wanted.Distance != loaded_.Distance) which |= HalvoSettingDistance;
    if (wanted.Speed != loaded_.Speed) which |= HalvoSettingSpeed;
    if (wanted.WhenFull != loaded_.WhenFull) which |= HalvoSettingWhenFull;
    // With nothing changed no device call is made and OK just closes.
    if (which != 0) {
        const std::string why = Apply ? Apply(wanted, which) : "The device library cannot set the logger's settings";
        if (!why.empty()) {
            LabelMessage->setText(FromBytes(why));
            return;
        }
        // loaded_ now matches the logger, so a later OK compares against what it holds.
        loaded_ = wanted;
    }
    accept();
}

}  // namespace trelvix::ui
