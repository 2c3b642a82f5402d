#pragma once
// A file name as Qt holds it and as the file system and core take it: the
// local 8-bit encoding of the system, both ways.
#include <QFile>
#include <QString>

#include "core/track/WorkingLog.h"

#include <filesystem>

namespace trelvix::ui {

inline std::filesystem::path LocalPath(const QString& file) { return QFile::encodeName(file).toStdString(); }
inline QString FromLocalPath(const std::filesystem::path& file) { return QFile::decodeName(file.c_str()); }

// The log a download writes in `folder` and the window opens at its start.
inline QString WorkingLogIn(const QString& folder) { return FromLocalPath(WorkingLogPath(LocalPath(folder))); }

}  // namespace trelvix::ui
