#pragma once
// LoadLanguage: the language file "<language id>.lng" in the working folder
// replaces the captions and hints of a window's named controls (section
// "Translations", keys "<name>.Caption" and "<name>.Hint") and, for the main
// window, the message texts and the mode names (section "Messages").
// Without a file every text keeps its built-in value.
#include <QString>

#include <cstdint>

class QWidget;

namespace trelvix {
class TModeNames;
}

namespace trelvix::ui {

// The system's default language identifier, from the system locale.
uint16_t SystemDefaultLanguageId();
// The ".lng" file for an identifier in `folder`.
QString LanguageFileName(const QString& folder, uint16_t languageId);

// The main window's LoadLanguage: every kind of control, then the messages.
// Returns false when there is no file.
bool LoadLanguage(QWidget* window, const QString& folder, uint16_t languageId, TModeNames& modes);
// A dialog's LoadLanguage: hints of its drop-down boxes and pictures only.
bool LoadDialogLanguage(QWidget* dialog, const QString& folder, uint16_t languageId);

}  // namespace trelvix::ui
