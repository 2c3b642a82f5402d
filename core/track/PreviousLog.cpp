/*
 * Saves the current log into a history folder beside it before the log is replaced.
 * KeepPreviousLog checks the target with CheckLogTarget, reads the old contents and skips the save
 * when they are empty or equal to the replacement. Otherwise it writes them under a time-stamped
 * name from KeptName, counting up until a name is free, and copies the zone sidecar next to the
 * copy.
 */
#include "core/track/PreviousLog.h"
#include "core/app/FileNameText.h"

#include "core/app/SafeFile.h"
#include "core/app/TimeZone.h"
#include "core/app/TrelvixError.h"

#include <cstdio>
#include <optional>

namespace trelvix {
namespace {

// Copy 1 gets the bare stamp, and later copies add their number before the extension, so copy 3 of
// gps_log.nav becomes gps_log-<stamp>-3.nav.
std::string KeptName(const std::filesystem::path& log, std::time_t when, int copy) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = log.stem().string() + "-" + stamp;
    if (copy > 1) name += "-" + std::to_string(copy);
    return name + log.extension().string();
}

}  // namespace

void CheckLogTarget(const std::filesystem::path& log) {
    // In the words of the file writer, which refuses the same things.
    std::error_code ec;
    std::optional<std::string> reason = NotRegularFileReason(log);
    // A folder gets its own reason only when the first check found none; an is_directory error
    // leaves ec set and counts as not a folder.
    if (!reason && std::filesystem::is_directory(log, ec)) reason = "it is a folder, not a regular file";
    if (reason) throw ETrelvixError(TErrorKind::FileWrite, "Cannot write the log file " + FileNameText(log), *reason);
}

std::string KeepPreviousLog(const std::filesystem::path& log, std::string_view replacement, std::time_t when) {
    CheckLogTarget(log);
    std::string previous;
    // A false return from ReadWholeFile keeps nothing and yields the empty text.
    if (!ReadWholeFile(log, previous, "Cannot read the previous log " + FileNameText(log))) return {};
    if (previous.empty() || previous == replacement) return {};

    const std::filesystem::path folder = log.parent_path() / HistoryFolder;
    const std::string failure = "Cannot keep the previous log in " + FileNameText(folder);
    std::error_code ec;
    // An existing folder sets no error here; the is_directory test below then rejects a file or
    // anything else of that name.
    std::filesystem::create_directory(folder, ec);
    if (ec) throw ETrelvixError(TErrorKind::FileWrite, failure, ec.message());
    if (!std::filesystem::is_directory(folder, ec))
        throw ETrelvixError(TErrorKind::FileWrite, failure, "it is not a folder");
    // The loop has no upper bound and ends at the first name not already taken.
    for (int copy = 1;; ++copy) {
        const std::string name = KeptName(log, when, copy);
        // A link counts as taken, even one that leads nowhere.
        if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, ec))) continue;
        WriteFileAtomically(folder / name, previous, "Cannot keep the previous log as " + FileNameText(folder / name));
        // Its zone file goes with it, so the kept log's UTC comes back too.
        std::string zone;
        // A failure with the zone file is swallowed, because the log copy is already written and
        // that copy is what matters.
        try {
            if (ReadWholeFile(ZoneSidecarName(log.string()), zone, "Cannot read the zone file"))
                WriteFileAtomically(ZoneSidecarName((folder / name).string()), zone, "Cannot keep the zone file");
        } catch (const ETrelvixError&) {
        }
        return std::string(HistoryFolder) + "/" + name;
    }
}

}  // namespace trelvix
