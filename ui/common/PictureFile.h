#pragma once
// A picture the user saves (a chart as BMP, a plan page as JPEG) goes
// through the same atomic writer as every other file we write: all or
// nothing, through links, never into a pipe or a device.
#include <QImage>
#include <QString>

#include <string>

namespace trelvix::ui {

// Encodes `picture` in `format` ("BMP", "JPG") and writes it to `file`.
// Throws ETrelvixError "<failure> <file>" with the reason.
void WritePicture(const QImage& picture, const QString& file, const char* format, const std::string& failure);

}  // namespace trelvix::ui
