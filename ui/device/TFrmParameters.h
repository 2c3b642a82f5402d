#pragma once
// FrmParameters, the download parameters dialog: the measurement unit (and
// the daylight saving offset, present but hidden) for the next download, and
// whether it reads the logger's whole memory rather than what is new since
// the last download.
// A small tool window centred on the main window. OK goes on with the
// download; Escape or the close box means no, and the download stops before
// it changed anything.
#include "core/app/MeasureUnit.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace trelvix::ui {

class TImage;

class TFrmParameters : public QDialog {
    Q_OBJECT
public:
    explicit TFrmParameters(QWidget* parent = nullptr);

    // The main window's first showing: the stored unit and offset.
    void SelectStored(TMeasureUnit unit, double daylightSaving);
    // What the download takes: the chosen unit, and the offset text read as
    // a number with "." (0 when empty or not a number).
    TMeasureUnit Unit() const;
    double DaylightSaving() const;
    // Whether the download reads the whole memory (the box is kept as the
    // user left it, like the unit).
    bool FullRead() const;

    // The system's language identifier, asked at every showing.
    std::function<uint16_t()> SystemLanguageId;
    // Where the language files lie (the working folder).
    std::filesystem::path LanguageFolder;
    // The window the dialog centres on.
    QWidget* CentreOn = nullptr;
    // Opens the logger settings dialog over this one ("Logger settings..."
    // shows only when set).
    std::function<void(QWidget* over)> ShowLoggerSettings;

    QComboBox *ComboBoxUnit = nullptr, *ComboBoxDaylightSaving = nullptr;
    TImage *ImageUnit = nullptr, *ImageDayLightSaving = nullptr;
    // The unit box's caption; a click on it (or Alt+U) focuses the box.
    QLabel* LabelUnit = nullptr;
    QCheckBox* CheckBoxFullRead = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonLoggerSettings = nullptr;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace trelvix::ui
