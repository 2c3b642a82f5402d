/*
 * Fixes the decimal separator and number forms for both the C library's conversions and Qt's
 * default locale.
 */
#include "ui/app/ProcessFormats.h"

#include <QLocale>

#include <clocale>

namespace trelvix::ui {

const TFormatSettings& FormatSettings() {
    static const TFormatSettings settings;
    return settings;
}

void SetProcessFormats() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

}  // namespace trelvix::ui
