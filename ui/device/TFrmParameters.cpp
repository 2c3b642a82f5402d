/*
 * Builds a fixed-size modal tool dialog on a grid: the unit row, the time zone row, the
 * whole-memory box, then the logger settings and OK buttons. The chosen zone lives in zone_;
 * ShowZone sets it and its label, both when the caller opens the dialog with a zone and when the
 * zone button returns a choice. Unit, Zone and FullRead read the result after OK. Each showing
 * runs FormShow, which shows the logger settings button only while a slot is connected, centres
 * the dialog on CentreOn and loads its language file.
 */
#include "ui/device/TFrmParameters.h"

#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/common/LanguageFile.h"
#include "ui/common/LocalPath.h"
#include "ui/common/TImage.h"
#include "ui/common/TTimeZoneDialog.h"
#include "ui/common/Text8Bit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>

#include <ctime>

namespace trelvix::ui {

TFrmParameters::TFrmParameters(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmParameters");
    setWindowTitle("Parameters");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The system default unless the caller assigns another function; it is called at every
    // showing.
    SystemLanguageId = SystemDefaultLanguageId;

    auto* grid = new QGridLayout(this);
    ImageUnit = new TImage("ImageUnit", OwnPicture("speed.svg"), 24, this);
    ImageUnit->setToolTip("Unit");
    ComboBoxUnit = MakeComboBox(this, "ComboBoxUnit", "Unit", {"Metric", "Imperial System", "Nautical"}, false);
    ComboBoxUnit->setCurrentIndex(0);
    LabelUnit = MakeLabel(this, "LabelUnit", "&Unit of the log:");
    LabelUnit->setBuddy(ComboBoxUnit);
    ImageTimeZone = new TImage("ImageTimeZone", OwnPicture("time-zone.svg"), 24, this);
    ImageTimeZone->setToolTip("Time zone");
    LabelTimeZone = MakeLabel(this, "LabelTimeZone", {});
    ButtonTimeZone = new QPushButton("&Change...", this);
    ButtonTimeZone->setObjectName("ButtonTimeZone");
    ButtonTimeZone->setToolTip("Choose the time zone the log's times are written in");
    // With auto-default off, Enter still presses OK even while this button has the focus.
    ButtonTimeZone->setAutoDefault(false);
    connect(ButtonTimeZone, &QPushButton::clicked, this, [this] {
        // A cancelled zone dialog returns nothing, and the shown zone stays.
        if (const std::optional<TTimeZone> chosen = TTimeZoneDialog::Choose(zone_, this)) ShowZone(*chosen);
    });
    CheckBoxFullRead = new QCheckBox("Read the whole memory", this);
    CheckBoxFullRead->setObjectName("CheckBoxFullRead");
    CheckBoxFullRead->setToolTip("Read all of the logger's memory, not only what is new since the last download");
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonLoggerSettings = new QPushButton("Logger settings...", this);
    ButtonLoggerSettings->setObjectName("ButtonLoggerSettings");
    ButtonLoggerSettings->setAutoDefault(false);
    // The dialog passes itself, so the logger settings dialog opens over it.
    connect(ButtonLoggerSettings, &QPushButton::clicked, this, [this] { emit LoggerSettingsAsked(this); });

    grid->addWidget(ImageUnit, 0, 0);
    grid->addWidget(LabelUnit, 0, 1);
    grid->addWidget(ComboBoxUnit, 0, 2);
    grid->addWidget(ImageTimeZone, 1, 0);
    grid->addWidget(LabelTimeZone, 1, 1);
    grid->addWidget(ButtonTimeZone, 1, 2);
    grid->addWidget(CheckBoxFullRead, 2, 0, 1, 3, Qt::AlignLeft);  // a click beside its text is no click on it
    grid->addWidget(ButtonLoggerSettings, 3, 0, 1, 2);
    grid->addWidget(ButtonOK, 3, 2, Qt::AlignRight);
    FitSize();
}

void TFrmParameters::SelectStored(TMeasureUnit unit) { ComboBoxUnit->setCurrentIndex(MeasureUnitNumber(unit)); }

void TFrmParameters::ShowZone(const TTimeZone& zone) {
    zone_ = zone;
    // The label is taken for the current time, so its offset is the one in force when the zone is
    // shown.
    LabelTimeZone->setText("Time zone: " + FromBytes(zone.Label(std::time(nullptr))));
    FitSize();  // as wide as the zone's name needs
}

// Fixed at the size hint, but never under 260 by 110: a hint of 200 by 90 gives 260 by 110.
void TFrmParameters::FitSize() { setFixedSize(sizeHint().expandedTo(QSize(260, 110))); }

// An index that MeasureUnitOf does not map falls back to Metric.
TMeasureUnit TFrmParameters::Unit() const {
    // The box lists the three units in their numbers' order.
    return MeasureUnitOf(ComboBoxUnit->currentIndex()).value_or(TMeasureUnit::Metric);
}

bool TFrmParameters::FullRead() const { return CheckBoxFullRead->isChecked(); }

void TFrmParameters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFrmParameters::FormShow() {
    // Checked at each showing, so a connection made after construction still brings the button up.
    ButtonLoggerSettings->setVisible(isSignalConnected(QMetaMethod::fromSignal(&TFrmParameters::LoggerSettingsAsked)));
    // Puts the dialog's centre on CentreOn's centre; without CentreOn it stays where it was
    // placed.
    if (CentreOn) move(CentreOn->geometry().center() - rect().center());
    // The language file is reloaded at each showing, with the system language asked afresh.
    LoadDialogLanguage(this, FromLocalPath(LanguageFolder), SystemLanguageId());
}

}  // namespace trelvix::ui
