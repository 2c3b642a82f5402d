#pragma once
// The "Logger settings" dialog (object name FrmLoggerSettings): how the
// logger records (the fields of each record, the interval, the distance and
// speed criteria, and what happens when its memory is full), read from the
// logger when it opens and written back on OK. A value out of range or one
// the logger refuses is named in the dialog, which stays open; the logger
// then holds what it held.
#include "core/device/TDeviceLibrary.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trelvix::ui {

class TFrmLoggerSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLoggerSetup(QWidget* parent = nullptr);

    // The device calls, made by the window: each returns the reason of a
    // failure, or an empty text.
    std::function<std::string(THalvoLoggerSettings& out)> Query;
    std::function<std::string(const THalvoLoggerSettings& settings, int32_t which)> Apply;

    // Reads the logger's settings into the fields; the reason when it cannot.
    std::string Load();

    QLineEdit *EditFields = nullptr, *EditInterval = nullptr, *EditDistance = nullptr, *EditSpeed = nullptr;
    QComboBox* ComboBoxWhenFull = nullptr;
    QLabel* LabelMessage = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr;

private:
    // OK: the changed settings to the logger; closes when they were taken.
    void ButtonOKClick();
    void Show(const THalvoLoggerSettings& s);

    THalvoLoggerSettings loaded_{};
};

}  // namespace trelvix::ui
