/*
 * Converts byte strings to Qt text, using UTF-8 when it decodes cleanly and Latin-1 otherwise.
 * Converts Qt text back to UTF-8 bytes.
 */
#include "ui/common/Text8Bit.h"

#include <QStringDecoder>

#include <algorithm>

namespace trelvix::ui {

QString FromBytes(std::string_view bytes) {
    // Bytes below 0x80 read the same in both encodings, so pure ASCII skips the decoder.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A lone byte such as 0xE9 is invalid UTF-8. Latin-1 maps every byte to one character and
    // reads it as é.
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace trelvix::ui
