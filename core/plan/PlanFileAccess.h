#pragma once
// The checks made on a plan file's path before SQLite opens it: that a plan
// file is there to read, and that one may be written. The plan file follows
// links and refuses read-only files as every other file the program writes.
#include <filesystem>

namespace trelvix {

// Throws ETrelvixError(Database) naming the file unless it is a file that
// exists, its links followed. A missing file, or a link to nothing, is met
// with how to make one.
void RequireExistingPlanFile(const std::filesystem::path& file);

// Throws ETrelvixError(FileWrite) naming the file when the program's writers
// would refuse to write it (a file without write permission, for one).
void RequireWritablePlanFile(const std::filesystem::path& file);

}  // namespace trelvix
