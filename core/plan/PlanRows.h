#pragma once
// The plan file's schema and its rows, read and written through SQLite:
// used by TdmSta and by the plan file maker. Every error names the file.
#include "core/plan/TPlanEntry.h"

#include <string>
#include <vector>

namespace trelvix {

class TSqliteDb;

// The statements that make an empty plan file's tables and index.
extern const char* const PlanSchemaSql;

// Throws unless the file is an SQLite database holding the tables
// BASE_PHYSICAL and LOG_PLANS and the index DEFAULT_ORDER on BASE_PHYSICAL.
void RequirePlanSchema(TSqliteDb& db);

struct TPhysicalRow {
    int64_t RowId = 0;
    TPhysicalProfile Profile;
};
// The first profile row in the order of DEFAULT_ORDER; throws when there is none.
TPhysicalRow ReadPhysicalRow(TSqliteDb& db);
void WritePhysicalRow(TSqliteDb& db, int64_t rowId, const TPhysicalProfile& profile);
void InsertPhysicalRow(TSqliteDb& db, const TPhysicalProfile& profile);

// LOG_PLANS rows in the file's order, with `where` (SQL text, may be empty)
// and its text parameters ?1, ?2, ...
std::vector<TPlanEntry> ReadPlanRows(TSqliteDb& db, const std::string& where,
                                     const std::vector<std::string>& params);
// Appends one row; its OID is given by the file.
void InsertPlanRow(TSqliteDb& db, const TPlanEntry& entry);
// Rewrites the row of entry.OID, or deletes the row of `oid`; throws when
// the file has no such row.
void UpdatePlanRow(TSqliteDb& db, const TPlanEntry& entry);
void DeletePlanRow(TSqliteDb& db, int64_t oid);

// Everything a plan reader takes from the file, each part checked: the
// schema, the profile row and every plan row. Throws as those do, so a file
// that passes opens in the plan window and in `trelvix-tool plan`.
struct TPlanContent {
    TPhysicalRow Physical;
    std::vector<TPlanEntry> Rows;
};
TPlanContent ReadPlanContent(TSqliteDb& db);

}  // namespace trelvix
