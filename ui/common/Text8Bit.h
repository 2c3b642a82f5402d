#pragma once
// Texts that come from 8-bit files (log fields, language files) as Qt texts
// and back: UTF-8 when the bytes are valid UTF-8, else Latin-1, so that a
// file written in a single-byte code page still shows its letters.
#include <QString>

#include <string>
#include <string_view>

namespace trelvix::ui {

QString FromBytes(std::string_view bytes);
std::string ToBytes(const QString& text);  // UTF-8

}  // namespace trelvix::ui
