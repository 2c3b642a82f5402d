/*
 * Checks a plan file's path before SQLite opens it. RequireExistingPlanFile follows links and
 * throws a Database error unless the end of the chain is an existing regular file, and a missing
 * file gets a hint on how to make one. RequireWritablePlanFile throws a FileWrite error carrying
 * the system text for whatever errno value WriteRefusal reports.
 */
#include "core/plan/PlanFileAccess.h"
#include "core/app/FileNameText.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <cerrno>
#include <cstring>

namespace trelvix {

void RequireExistingPlanFile(const std::filesystem::path& file) {
    // When FollowLinks gives no path, the links could not be resolved, and the message carries
    // ELOOP's system text as its reason.
    const std::optional<std::filesystem::path> target = FollowLinks(file);
    if (!target)
        throw ETrelvixError(TErrorKind::Database, "Cannot open the plan file " + FileNameText(file), std::strerror(ELOOP));
    // The error_code overloads store failures in ec instead of throwing, and then return false. A
    // target that cannot be examined is therefore reported as missing or as not a file.
    std::error_code ec;
    const std::string makeOne = "make one with: trelvix-tool plan init " + FileNameText(file);
    if (!std::filesystem::exists(*target, ec)) {
        // The link wording is used only when following links changed the path, so the message
        // names both the link and its missing target.
        if (*target != file)
            throw ETrelvixError(TErrorKind::Database,
                                "The plan file " + FileNameText(file) + " is a link to " + FileNameText(*target) +
                                    ", which does not exist",
                                makeOne);
        throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(file) + " does not exist", makeOne);
    }
    if (!std::filesystem::is_regular_file(*target, ec))
        throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(file) + " is not a file");
}

void RequireWritablePlanFile(const std::filesystem::path& file) {
    // A nonzero result from WriteRefusal is an errno value; zero lets the write go ahead.
    if (const int err = WriteRefusal(file))
        throw ETrelvixError(TErrorKind::FileWrite, "Cannot write the plan file " + FileNameText(file), std::strerror(err));
}

}  // namespace trelvix
