/*
 * Reads and writes a plan file's two tables through TSqliteStatement. Any value that does not
 * parse becomes an ETrelvixError naming the file, and for plan rows also the OID and the field.
 * ReadPlanContent is the full check: RequirePlanSchema looks for the tables and the index in
 * sqlite_master, ReadPhysicalRow picks the profile row in DEFAULT_ORDER's order, and ReadPlanRows
 * turns each LOG_PLANS row into a TPlanEntry. Writers bind values by ?N position. UpdatePlanRow,
 * DeletePlanRow and WritePhysicalRow require through Changes that exactly one row was hit, while
 * the two inserts check no count.
 */
#include "core/plan/PlanRows.h"
#include "core/app/FileNameText.h"
#include "core/plan/PlanDateText.h"
#include "core/plan/TSqlite.h"
#include "core/app/NumberFormat.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <cmath>
#include <set>

namespace trelvix {
namespace {

// This column order fixes the indexes ReadPlanRows reads: 0 is OID, 5 is MODE and 10 is COLOR.
const char* const PlanColumns =
    "OID, STARTTIME, ENDTIME, SUBJECT, NOTES, MODE, DISTANCE, MUNIT, MOVE_TIME, CONSUME, COLOR";

[[noreturn]] void Bad(TSqliteDb& db, const std::string& what) {
    throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(db.File()) + " " + what);
}

// A field of LOG_PLANS that does not read as its type names the row and the
// field, and shows the start of what it holds printable.
[[noreturn]] void BadField(TSqliteDb& db, int64_t oid, const char* field, const std::string& text) {
    Bad(db, "has a LOG_PLANS row (OID " + std::to_string(oid) + ") whose " + field + " '" + PrintableText(text) +
                "' cannot be read");
}

// Number reads NULL as 0 and parses text. Text that is no number, or any result that is not
// finite, stops the read and shows the raw text.
double NumberField(TSqliteDb& db, TSqliteStatement& s, int column, int64_t oid, const char* field) {
    const std::optional<double> v = s.Number(column);
    if (!v || !std::isfinite(*v)) BadField(db, oid, field, s.Text(column));
    return *v;
}

// A whole-number field as its int: a 32-bit value, signed or unsigned (which
// wraps); anything beyond cannot be read.
std::optional<int> WholeNumber(double v) {
    // Fractions are cut toward zero, so 2.9 reads as 2 and -0.5 as 0. Above the signed range the
    // int conversion keeps the low 32 bits, as C++20 defines it: 4294967295.0 becomes -1, and
    // 2147483648.0 becomes -2147483648.
    if (v < -2147483648.0 || v > 4294967295.0) return std::nullopt;
    return static_cast<int>(static_cast<int64_t>(v));
}

// NumberField rejects non-numbers and non-finite values. A finite value outside the 32-bit range
// fails here, with the same message.
int IntField(TSqliteDb& db, TSqliteStatement& s, int column, int64_t oid, const char* field) {
    const std::optional<int> v = WholeNumber(NumberField(db, s, column, oid, field));
    if (!v) BadField(db, oid, field, s.Text(column));
    return *v;
}

}  // namespace

// Several statements sit in one string. sqlite3_exec, which TSqliteDb::Exec uses, runs them in
// turn, while a single prepare would take only the first. STARTTIME and ENDTIME are the only NOT
// NULL columns of LOG_PLANS.
const char* const PlanSchemaSql =
    "CREATE TABLE BASE_PHYSICAL (ID INTEGER PRIMARY KEY, BODY_WEIGHT REAL NOT NULL,"
    " GENDER INTEGER NOT NULL, AGE INTEGER NOT NULL, BIKE_WEIGHT REAL NOT NULL);"
    "CREATE INDEX DEFAULT_ORDER ON BASE_PHYSICAL (ID);"
    "CREATE TABLE LOG_PLANS (OID INTEGER PRIMARY KEY, STARTTIME TEXT NOT NULL, ENDTIME TEXT NOT NULL,"
    " SUBJECT TEXT, NOTES TEXT, MODE INTEGER, DISTANCE REAL, MUNIT INTEGER, MOVE_TIME TEXT,"
    " CONSUME REAL, COLOR INTEGER);";

void RequirePlanSchema(TSqliteDb& db) {
    std::set<std::string> tables;
    bool index = false;
    // Only the names are checked, not column types or extra tables. A file with these names passes
    // here, and bad fields show up later in the readers.
    TSqliteStatement s(db, "SELECT type, name, tbl_name FROM sqlite_master", "cannot be read as a database");
    while (s.Step()) {
        if (s.Text(0) == "table") tables.insert(s.Text(1));
        // The index counts only when it is named DEFAULT_ORDER and is on BASE_PHYSICAL.
        if (s.Text(0) == "index" && s.Text(1) == "DEFAULT_ORDER" && s.Text(2) == "BASE_PHYSICAL") index = true;
    }
    for (const char* table : {"BASE_PHYSICAL", "LOG_PLANS"})
        if (!tables.count(table)) Bad(db, std::string("has no table ") + table + " (not a plan file)");
    if (!index) Bad(db, "has no index DEFAULT_ORDER on the table BASE_PHYSICAL");
}

TPhysicalRow ReadPhysicalRow(TSqliteDb& db) {
    std::string order;
    {
        // The third column of index_info is each indexed column's name, or NULL for an expression,
        // which is skipped. With the schema's index on ID, order becomes "\"ID\", " and the query
        // orders by "ID", then rowid.
        TSqliteStatement cols(db, "PRAGMA index_info('DEFAULT_ORDER')", "reading the index DEFAULT_ORDER");
        while (cols.Step())
            if (!cols.IsNull(2)) order += "\"" + cols.Text(2) + "\", ";
    }
    // rowid closes the ORDER BY, so ties, or an index with no named column, still select one fixed
    // row.
    TSqliteStatement s(db,
                       "SELECT rowid, BODY_WEIGHT, GENDER, AGE, BIKE_WEIGHT FROM BASE_PHYSICAL ORDER BY " +
                           order + "rowid LIMIT 1",
                       "reading the table BASE_PHYSICAL");
    if (!s.Step()) Bad(db, "holds no physical profile: the table BASE_PHYSICAL has no row");
    TPhysicalRow row;
    row.RowId = s.Int(0);
    // All four values are checked before any is used. A NULL reads as 0 and passes this check.
    const std::optional<double> values[] = {s.Number(1), s.Number(2), s.Number(3), s.Number(4)};
    const char* const unreadable = "has a physical profile that cannot be read (table BASE_PHYSICAL)";
    for (const auto& v : values)
        if (!v || !std::isfinite(*v)) Bad(db, unreadable);
    // Gender and age are whole numbers, read as the plan rows' are.
    const std::optional<int> gender = WholeNumber(*values[1]), age = WholeNumber(*values[2]);
    if (!gender || !age) Bad(db, unreadable);
    row.Profile = {*values[0], *gender, *age, *values[3]};
    return row;
}

// The row is targeted by the rowid ReadPhysicalRow found, not by DEFAULT_ORDER again. If the file
// lost that row since it was read, the count check reports it instead of the update writing some
// other row.
void WritePhysicalRow(TSqliteDb& db, int64_t rowId, const TPhysicalProfile& p) {
    TSqliteStatement s(db, "UPDATE BASE_PHYSICAL SET BODY_WEIGHT = ?1, GENDER = ?2, AGE = ?3, BIKE_WEIGHT = ?4"
                           " WHERE rowid = ?5",
                       "saving the physical profile failed");
    s.Bind(1, p.BodyWeight);
    s.Bind(2, static_cast<int64_t>(p.Gender));
    s.Bind(3, static_cast<int64_t>(p.Age));
    s.Bind(4, p.BikeWeight);
    s.Bind(5, rowId);
    s.Step();
    // Changes counts the rows this UPDATE touched, so zero means that rowid no longer exists.
    if (db.Changes() != 1) Bad(db, "no longer holds the physical profile row it was opened with");
}

// No count is checked, and the new rowid is not returned.
void InsertPhysicalRow(TSqliteDb& db, const TPhysicalProfile& p) {
    TSqliteStatement s(db, "INSERT INTO BASE_PHYSICAL (BODY_WEIGHT, GENDER, AGE, BIKE_WEIGHT) VALUES (?1, ?2, ?3, ?4)",
                       "writing the physical profile failed");
    s.Bind(1, p.BodyWeight);
    s.Bind(2, static_cast<int64_t>(p.Gender));
    s.Bind(3, static_cast<int64_t>(p.Age));
    s.Bind(4, p.BikeWeight);
    s.Step();
}

// where is appended straight after the table name, so it must begin with a space, as QueryDaily's
// does. params bind as text to ?1 onward, in vector order. No ORDER BY is added.
std::vector<TPlanEntry> ReadPlanRows(TSqliteDb& db, const std::string& where,
                                     const std::vector<std::string>& params) {
    TSqliteStatement s(db, std::string("SELECT ") + PlanColumns + " FROM LOG_PLANS" + where,
                       "reading the table LOG_PLANS");
    for (size_t i = 0; i < params.size(); ++i) s.Bind(static_cast<int>(i + 1), params[i]);
    std::vector<TPlanEntry> rows;
    while (s.Step()) {
        TPlanEntry e;
        e.OID = s.Int(0);
        const std::optional<TDateTime> start = ParseIsoDateTime(s.Text(1));
        if (!start) BadField(db, e.OID, "STARTTIME", s.Text(1));
        const std::optional<TDateTime> end = ParseIsoDateTime(s.Text(2));
        if (!end) BadField(db, e.OID, "ENDTIME", s.Text(2));
        // Both dereferences are reached only after both parses passed, because BadField never
        // returns.
        e.StartTime = *start;
        e.EndTime = *end;
        e.Subject = s.Text(3);
        e.Notes = s.Text(4);
        e.Mode = IntField(db, s, 5, e.OID, "MODE");
        e.Distance = NumberField(db, s, 6, e.OID, "DISTANCE");
        e.MUnit = IntField(db, s, 7, e.OID, "MUNIT");
        // A NULL MOVE_TIME keeps the default 0, a time of 00:00. Any non-NULL value must parse as
        // a time.
        if (!s.IsNull(8)) {
            const std::optional<TDateTime> move = ParseIsoTime(s.Text(8));
            if (!move) BadField(db, e.OID, "MOVE_TIME", s.Text(8));
            e.MoveTime = *move;
        }
        e.Consume = NumberField(db, s, 9, e.OID, "CONSUME");
        // COLOR goes from double to int64 to uint32, keeping the low 32 bits: a stored -1 becomes
        // 0xFFFFFFFF.
        e.Color = static_cast<uint32_t>(static_cast<int64_t>(NumberField(db, s, 10, e.OID, "COLOR")));
        rows.push_back(std::move(e));
    }
    return rows;
}

namespace {

// ?1 .. ?10: the entry's columns in the order INSERT and UPDATE name them.
void BindPlanValues(TSqliteStatement& s, const TPlanEntry& e) {
    // Both times are bound as ISO text. MOVE_TIME is always bound as IsoTime's text, never as
    // NULL, even when MoveTime is 0.
    s.Bind(1, IsoDateTime(e.StartTime));
    s.Bind(2, IsoDateTime(e.EndTime));
    s.Bind(3, e.Subject);
    s.Bind(4, e.Notes);
    s.Bind(5, static_cast<int64_t>(e.Mode));
    s.Bind(6, e.Distance);
    s.Bind(7, static_cast<int64_t>(e.MUnit));
    s.Bind(8, IsoTime(e.MoveTime));
    s.Bind(9, e.Consume);
    // The uint32 widens to int64 without wrapping, so 0xFFFFFFFF is stored as 4294967295.
    // ReadPlanRows maps it back unchanged.
    s.Bind(10, static_cast<int64_t>(e.Color));
}

// An entry the window shows may have gone from the file meanwhile (another
// program, a restored copy): say so rather than change nothing silently.
void RequireOneRowChanged(TSqliteDb& db, int64_t oid) {
    if (db.Changes() != 1)
        throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(db.File()) + " has no entry with OID " +
                                                      std::to_string(oid) + " any more",
                            "open the plan window again to see the file as it is");
}

}  // namespace

void InsertPlanRow(TSqliteDb& db, const TPlanEntry& e) {
    TSqliteStatement s(db,
                       "INSERT INTO LOG_PLANS (STARTTIME, ENDTIME, SUBJECT, NOTES, MODE, DISTANCE, MUNIT,"
                       " MOVE_TIME, CONSUME, COLOR) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                       "writing a plan entry failed");
    BindPlanValues(s, e);
    s.Step();
}

void UpdatePlanRow(TSqliteDb& db, const TPlanEntry& e) {
    TSqliteStatement s(db,
                       "UPDATE LOG_PLANS SET STARTTIME = ?1, ENDTIME = ?2, SUBJECT = ?3, NOTES = ?4, MODE = ?5,"
                       " DISTANCE = ?6, MUNIT = ?7, MOVE_TIME = ?8, CONSUME = ?9, COLOR = ?10 WHERE OID = ?11",
                       "changing a plan entry failed");
    BindPlanValues(s, e);
    s.Bind(11, e.OID);
    s.Step();
    // A failed step throws from Step first. Reaching this check means the statement ran, but the
    // OID may have matched no row.
    RequireOneRowChanged(db, e.OID);
}

void DeletePlanRow(TSqliteDb& db, int64_t oid) {
    TSqliteStatement s(db, "DELETE FROM LOG_PLANS WHERE OID = ?1", "deleting a plan entry failed");
    s.Bind(1, oid);
    s.Step();
    RequireOneRowChanged(db, oid);
}

// The schema is checked first, so a database of another kind is reported as not a plan file rather
// than as a failed read. The empty where reads every LOG_PLANS row.
TPlanContent ReadPlanContent(TSqliteDb& db) {
    RequirePlanSchema(db);
    TPlanContent content;
    content.Physical = ReadPhysicalRow(db);
    content.Rows = ReadPlanRows(db, "", {});
    return content;
}

}  // namespace trelvix
