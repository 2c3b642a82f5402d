#pragma once
// FrmParameters, the download parameters dialog: the measurement unit and
// the time zone for the next download, and whether it reads the logger's
// whole memory rather than what is new since the last download. The zone is
// shown with its offset now; "Change..." picks another in the time zone
// dialog, and OK makes it the program's zone.
// A small tool window centred on the main window. OK goes on with the
// download; Escape or the close box means no, and the download stops before
// it changed anything.
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"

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

    // The main window's first showing: the stored unit.
    void SelectStored(TMeasureUnit unit);
    // The zone the dialog opens with (the program's, before each download).
    void ShowZone(const TTimeZone& zone);
    // What the download takes: the chosen unit and zone.
    TMeasureUnit Unit() const;
    const TTimeZone& Zone() const { return zone_; }
    // Whether the download reads the whole memory (the box is kept as the
    // user left it, like the unit).
    bool FullRead() const;

    // The system's language identifier, asked at every showing.
    std::function<uint16_t()> SystemLanguageId;
    // Where the language files lie (the working folder).
    std::filesystem::path LanguageFolder;
    // The window the dialog centres on.
    QWidget* CentreOn = nullptr;

    QComboBox* ComboBoxUnit = nullptr;
    TImage *ImageUnit = nullptr, *ImageTimeZone = nullptr;
    // The zone and its offset now ("Europe/Berlin (UTC+02:00)"), and the
    // button that opens the time zone dialog.
    QLabel* LabelTimeZone = nullptr;
    QPushButton* ButtonTimeZone = nullptr;
    // The unit box's caption; a click on it (or Alt+U) focuses the box.
    QLabel* LabelUnit = nullptr;
    QCheckBox* CheckBoxFullRead = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonLoggerSettings = nullptr;

    void FormShow();

signals:
    // "Logger settings..." was pressed: the logger settings dialog over this
    // one. The button shows only while something is connected.
    void LoggerSettingsAsked(QWidget* over);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitSize();

    TTimeZone zone_;
};

}  // namespace trelvix::ui
