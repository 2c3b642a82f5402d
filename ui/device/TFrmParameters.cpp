#include "ui/device/TFrmParameters.h"

#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/common/LanguageFile.h"
#include "ui/common/LocalPath.h"
#include "ui/common/TImage.h"
#include "ui/common/Text8Bit.h"
#include "core/app/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace trelvix::ui {

namespace {

QStringList DaylightSavingEntries() {
    return {"12", "11", "10", "9", "8", "7", "6", "5", "4", "3.5", "3", "2", "1", "0",
            "-1", "-2", "-3", "-3.5", "-4", "-5", "-6", "-7", "-8", "-9", "-10", "-11", "-12"};
}

}  // namespace

TFrmParameters::TFrmParameters(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmParameters");
    setWindowTitle("Parameters");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    SystemLanguageId = SystemDefaultLanguageId;

    auto* grid = new QGridLayout(this);
    ImageUnit = new TImage("ImageUnit", OwnPicture("speed.svg"), 24, this);
    ImageUnit->setToolTip("Unit");
    ComboBoxUnit = MakeComboBox(this, "ComboBoxUnit", "Unit", {"Metric", "Imperial System", "Nautical"}, false);
    ComboBoxUnit->setCurrentIndex(0);
    LabelUnit = MakeLabel(this, "LabelUnit", "&Unit of the log:");
    LabelUnit->setBuddy(ComboBoxUnit);
    ImageDayLightSaving = new TImage("ImageDayLightSaving", OwnPicture("time-zone.svg"), 24, this);
    ImageDayLightSaving->setToolTip("Daylight Saving");
    ComboBoxDaylightSaving =
        MakeComboBox(this, "ComboBoxDaylightSaving", "Daylight Saving", DaylightSavingEntries(), false);
    ComboBoxDaylightSaving->setCurrentIndex(-1);
    ImageDayLightSaving->hide();
    ComboBoxDaylightSaving->hide();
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
    connect(ButtonLoggerSettings, &QPushButton::clicked, this, [this] {
        if (ShowLoggerSettings) ShowLoggerSettings(this);
    });

    grid->addWidget(ImageUnit, 0, 0);
    grid->addWidget(LabelUnit, 0, 1);
    grid->addWidget(ComboBoxUnit, 0, 2);
    grid->addWidget(ImageDayLightSaving, 1, 0);
    grid->addWidget(ComboBoxDaylightSaving, 1, 2);
    grid->addWidget(CheckBoxFullRead, 2, 0, 1, 3);
    grid->addWidget(ButtonLoggerSettings, 3, 0, 1, 2);
    grid->addWidget(ButtonOK, 3, 2, Qt::AlignRight);
    setFixedSize(sizeHint().expandedTo(QSize(260, 110)));
}

void TFrmParameters::SelectStored(TMeasureUnit unit, double daylightSaving) {
    ComboBoxUnit->setCurrentIndex(MeasureUnitNumber(unit));
    ComboBoxDaylightSaving->setCurrentIndex(ComboBoxDaylightSaving->findText(FromBytes(FloatToStr(daylightSaving))));
}

TMeasureUnit TFrmParameters::Unit() const {
    // The box lists the three units in their numbers' order.
    return MeasureUnitOf(ComboBoxUnit->currentIndex()).value_or(TMeasureUnit::Metric);
}

double TFrmParameters::DaylightSaving() const {
    return TryStrToFloat(ToBytes(ComboBoxDaylightSaving->currentText())).value_or(0.0);
}

bool TFrmParameters::FullRead() const { return CheckBoxFullRead->isChecked(); }

void TFrmParameters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFrmParameters::FormShow() {
    ButtonLoggerSettings->setVisible(static_cast<bool>(ShowLoggerSettings));
    if (CentreOn) move(CentreOn->geometry().center() - rect().center());
    LoadDialogLanguage(this, FromLocalPath(LanguageFolder), SystemLanguageId());
}

}  // namespace trelvix::ui
