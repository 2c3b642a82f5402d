#pragma once
// The log a download writes and the window opens at its start: gps_log.nav
// in the working folder (or in the folder a tool command names).
#include <filesystem>

namespace trelvix {

inline constexpr const char* WorkingLogName = "gps_log.nav";

inline std::filesystem::path WorkingLogPath(const std::filesystem::path& folder) { return folder / WorkingLogName; }

}  // namespace trelvix
