/*
 * Encodes a picture into memory first and hands the bytes to the atomic file writer, so a failed
 * encoding leaves the target file untouched.
 */
#include "ui/common/PictureFile.h"

#include "ui/common/LocalPath.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

namespace trelvix::ui {

void WritePicture(const QImage& picture, const QString& file, const char* format, const std::string& failure) {
    const std::string name = LocalPath(file).string();
    const std::string errorText = failure + " " + name;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save returns false when the format cannot be encoded; that case is thrown before anything
    // reaches the disk.
    if (!picture.save(&buffer, format))
        throw ETrelvixError(TErrorKind::FileWrite, errorText, "the " + std::string(format) + " picture could not be made");
    WriteFileAtomically(name, std::string_view(bytes.constData(), size_t(bytes.size())), errorText);
}

}  // namespace trelvix::ui
