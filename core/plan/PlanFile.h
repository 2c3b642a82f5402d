#pragma once
// Making plan files, for trelvix-tool: the program itself never creates or
// fills one. Errors name the file (and the CSV line) and what is wrong.
#include "core/plan/TPlanEntry.h"

#include <filesystem>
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

// Appends every row of the CSV to an existing plan file in one transaction,
// in file order: all rows or none. Returns the number of rows.
size_t ImportPlanCsv(const std::filesystem::path& planFile, const std::filesystem::path& csvFile);

}  // namespace trelvix
