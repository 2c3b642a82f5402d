#pragma once
// The process-wide formats, fixed when the main window is created so that no
// conversion between text and numbers or dates follows the user's regional
// settings. Track data itself is converted by core, which never uses the
// locale; these settings hold the widgets and the C library to the same forms.
#include <QChar>
#include <QString>

namespace trelvix::ui {

struct TFormatSettings {
    QChar DecimalSeparator = '.';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = "yyyy/MM/dd";
    QString LongTimeFormat = "HH:mm:ss";
};

const TFormatSettings& FormatSettings();

// The C library's numeric conversions and Qt's default locale take "." as
// the decimal separator and no digit grouping.
void SetProcessFormats();

}  // namespace trelvix::ui
