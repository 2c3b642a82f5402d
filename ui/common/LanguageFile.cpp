/*
 * Reads a language file as an INI and writes its texts onto a window's named controls.
 * ApplyTranslations checks that the file exists and loads it into the caller's TIniFile. Then, for
 * each named descendant, it picks keys by KeysOf and applies them. LoadLanguage reuses that same
 * loaded file to fill the message table, keeping the built-in text for each missing key. Dialogs
 * go the same way with dialogOnly set.
 */
#include "ui/common/LanguageFile.h"

#include "ui/common/LocalPath.h"
#include "ui/common/TImage.h"
#include "ui/common/Text8Bit.h"
#include "core/app/LanguageId.h"
#include "core/app/TIniFile.h"
#include "core/app/TInterfaceTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

namespace trelvix::ui {

namespace {

constexpr const char* Translations = "Translations";

enum TKey { Caption = 1, Hint = 2 };

// The keys a control's kind reads; a picture is no label and a check box no
// push button, whatever Qt's classes say.
int KeysOf(QWidget* w, bool dialogOnly) {
    // TImage derives from QLabel, so it is tested before QLabel to get only a hint; QCheckBox is
    // tested before QAbstractButton for the same reason.
    if (qobject_cast<TImage*>(w)) return Hint;
    if (qobject_cast<QComboBox*>(w)) return Hint;
    if (dialogOnly) return 0;
    if (qobject_cast<QLabel*>(w)) return Caption;
    if (qobject_cast<QCheckBox*>(w)) return Hint;
    if (qobject_cast<QAbstractButton*>(w)) return Caption | Hint;
    if (qobject_cast<QGroupBox*>(w)) return Caption;
    if (qobject_cast<QDateTimeEdit*>(w)) return Hint;
    return 0;
}

void SetCaption(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        // A picture button shows a caption under its picture.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && !tool->icon().isNull())
            tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
}

// A key missing or empty leaves the control's current text in place.
void Apply(const TIniFile& ini, QWidget* w, const char* suffix, bool caption) {
    // For a control named sGauge1 and suffix ".Hint", the key is "sGauge1.Hint".
    const std::string key = ToBytes(w->objectName()) + suffix;
    const std::string value = ini.ReadString(Translations, key, {});
    if (value.empty()) return;
    if (caption) SetCaption(w, FromBytes(value));
    else w->setToolTip(FromBytes(value));
}

bool ApplyTranslations(QWidget* form, const QString& folder, uint16_t languageId, bool dialogOnly, TIniFile& ini) {
    const QString file = LanguageFileName(folder, languageId);
    if (!QFileInfo::exists(file)) return false;
    ini = TIniFile(LocalPath(file));
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // An unnamed widget has no key to look up, so it is skipped.
        if (w->objectName().isEmpty()) continue;
        const int keys = KeysOf(w, dialogOnly);
        if (keys & Caption) Apply(ini, w, ".Caption", true);
        if (keys & Hint) Apply(ini, w, ".Hint", false);
    }
    return true;
}

}  // namespace

uint16_t SystemDefaultLanguageId() { return LanguageIdFromLocale(QLocale::system().name().toStdString()); }

QString LanguageFileName(const QString& folder, uint16_t languageId) {
    // Identifier 1033 in folder "/work" gives "/work/1033.lng".
    return folder + "/" + QString::number(languageId) + ".lng";
}

bool LoadLanguage(QWidget* window, const QString& folder, uint16_t languageId, TModeNames& modes) {
    TIniFile ini;
    if (!ApplyTranslations(window, folder, languageId, false, ini)) return false;
    std::array<std::string, MessageCount> texts;
    const auto& keys = TInterfaceTexts::Keys();
    // Each of the MessageCount keys is read from section Messages. A missing key keeps its
    // built-in text, so a partial file still fills every slot.
    for (size_t i = 0; i < MessageCount; ++i)
        texts[i] = ini.ReadString("Messages", keys[i], TInterfaceTexts::BuiltIn(static_cast<TMessage>(i)));
    InterfaceTexts().SetAll(texts, modes);
    return true;
}

bool LoadDialogLanguage(QWidget* dialog, const QString& folder, uint16_t languageId) {
    TIniFile ini;
    // The loaded file is dropped here, since a dialog has no messages to read.
    return ApplyTranslations(dialog, folder, languageId, true, ini);
}

}  // namespace trelvix::ui
