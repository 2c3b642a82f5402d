#pragma once
// The previous log, kept before a download (or a save of the photo places
// mapped to it) replaces it: a download from an emptied logger, or from the
// wrong one, never costs the user the log they had.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

constexpr const char* HistoryFolder = "history";

// Keeps `log` as history/<name>-YYYYMMDD-HHMMSS<extension> beside it
// (folder/gps_log.nav as folder/history/gps_log-20240501-093000.nav),
// named after the local time `when`, with "-2", "-3", ... when that name is
// taken (a kept log is never replaced), written through the safe-file rules.
// Nothing is kept when there is no previous log, when it is empty, or when
// it holds exactly `replacement`. Returns the name kept, relative to the
// folder ("history/gps_log-20240501-093000.nav"), or an empty text.
// Throws ETrelvixError when the log cannot be read or is not a regular
// file, or when the copy cannot be made.
std::string KeepPreviousLog(const std::filesystem::path& log, std::string_view replacement, std::time_t when);

// Throws ETrelvixError(FileWrite) naming `log` when it exists and, its links
// followed, is not a regular file (a folder, a FIFO, a device): a download
// neither reads nor replaces such a thing.
void CheckLogTarget(const std::filesystem::path& log);

}  // namespace trelvix
