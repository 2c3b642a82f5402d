#include "core/plan/TSqlite.h"
#include "core/app/FileNameText.h"
#include "core/app/NumberFormat.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <sqlite3.h>

namespace trelvix {

namespace {

int OpenFlags(TSqliteDb::TOpenMode mode) {
    return mode == TSqliteDb::ReadOnly    ? SQLITE_OPEN_READONLY
           : mode == TSqliteDb::ReadWrite ? SQLITE_OPEN_READWRITE
                                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

// SQLite's own words, shown printable: a damaged file's schema may hold any
// bytes, and SQLite quotes names from it.
std::string ReasonOf(sqlite3* db) { return db ? PrintableText(sqlite3_errmsg(db), 200) : "out of memory"; }

}  // namespace

TSqliteDb::TSqliteDb(const std::filesystem::path& file, TOpenMode mode) : file_(file) {
    Open(OpenFlags(mode));
    if (mode == ReadOnly) UndoUnfinishedChange();
}

void TSqliteDb::Open(int flags) {
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = ReasonOf(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ETrelvixError(TErrorKind::Database, "Cannot open the plan file " + FileNameText(file_), reason);
    }
    // Another program may hold the file for a moment (a plan editor): wait
    // a little before giving up.
    sqlite3_busy_timeout(db_, 2000);
}

void TSqliteDb::UndoUnfinishedChange() {
    // A writer killed in a transaction (an import stopped part-way) leaves
    // its journal beside the file; SQLite restores the file from it on the
    // next read, which a read-only connection cannot do. Open for writing
    // just for that, then read-only again. Anything else that fails here
    // fails again, in its own words, at the caller's first read.
    if (sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK ||
        sqlite3_extended_errcode(db_) != SQLITE_READONLY_ROLLBACK)
        return;
    sqlite3_close(db_);
    db_ = nullptr;
    std::string reason;
    try {
        Open(SQLITE_OPEN_READWRITE);
        if (sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)
            reason = ReasonOf(db_);
    } catch (const ETrelvixError& e) {
        reason = e.Reason();
    }
    sqlite3_close(db_);
    db_ = nullptr;
    if (!reason.empty())
        throw ETrelvixError(TErrorKind::Database,
                            "The plan file " + FileNameText(file_) + " holds a change left unfinished by a program that "
                                "was stopped (" + FileNameText(file_.filename()) +
                                "-journal beside it); undoing it needs write access to the file and its folder",
                            reason);
    Open(SQLITE_OPEN_READONLY);
}

TSqliteDb::~TSqliteDb() { sqlite3_close(db_); }

void TSqliteDb::Exec(const std::string& sql, const std::string& step) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(step);
}

int64_t TSqliteDb::Changes() const { return sqlite3_changes64(db_); }

void TSqliteDb::Fail(const std::string& step) const {
    throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(file_) + ": " + step, ReasonOf(db_));
}

TSqliteStatement::TSqliteStatement(TSqliteDb& db, const std::string& sql, std::string step)
    : db_(db), step_(std::move(step)) {
    if (sqlite3_prepare_v2(db_.Handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) db_.Fail(step_);
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(stmt_); }

void TSqliteStatement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        db_.Fail(step_);
}

void TSqliteStatement::Bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) db_.Fail(step_);
}

void TSqliteStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail(step_);
}

bool TSqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.Fail(step_);
}

bool TSqliteStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int64_t TSqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double TSqliteStatement::Double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string TSqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

std::optional<double> TSqliteStatement::Number(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return 0.0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return Double(column);
    default: return TryStrToFloat(Text(column));
    }
}

}  // namespace trelvix
