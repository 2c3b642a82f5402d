#pragma once
// Making plan files and changing their entries: trelvix-tool makes and
// fills them, the plan window makes one on request and adds, changes and
// deletes single entries with the same checks. Errors name the file (and
// the CSV line) and what is wrong.
#include "core/plan/TPlanEntry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

// The profile row a new plan file starts with.
inline constexpr TPhysicalProfile DefaultPhysicalProfile{70, 1, 30, 10};

// Makes an empty plan file with one profile row; refuses to replace a file.
void CreatePlanFile(const std::filesystem::path& file);

// The CSV header plan entries are imported from.
inline constexpr std::string_view PlanCsvHeader =
    "SUBJECT,STARTTIME,ENDTIME,MODE,DISTANCE,MUNIT,MOVE_TIME,CONSUME,COLOR,NOTES";

// Reads the whole CSV (times "YYYY/MM/DD HH:MM:SS", MOVE_TIME "HH:MM:SS",
// COLOR "#RRGGBB", fields quoted when they hold a comma); the first bad row
// throws with its line number. `csvName` names the file in messages.
std::vector<TPlanEntry> ParsePlanCsv(std::string_view text, const std::string& csvName);

// One entry from its fields in PlanCsvHeader's order, as text, with the
// checks the import makes; the first bad field throws ETrelvixError(Format)
// whose message is `where` and what is wrong.
TPlanEntry PlanEntryFromFields(const std::vector<std::string>& fields, const std::string& where);

// Appends every row of the CSV to an existing plan file in one transaction,
// in file order: all rows or none. Returns the number of rows.
size_t ImportPlanCsv(const std::filesystem::path& planFile, const std::filesystem::path& csvFile);

// Single entries, each change in one transaction on a file the plan readers
// take whole (checked first, as the import does): a failed write leaves the
// file as it was. Add returns the new entry's OID; Replace rewrites the
// entry of entry.OID; both throw when that entry is gone.
int64_t AddPlanEntry(const std::filesystem::path& planFile, const TPlanEntry& entry);
void ReplacePlanEntry(const std::filesystem::path& planFile, const TPlanEntry& entry);
void DeletePlanEntry(const std::filesystem::path& planFile, int64_t oid);

}  // namespace trelvix
