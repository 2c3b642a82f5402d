#pragma once
// A thin owner of an SQLite connection and its statements. Every failure is
// an ETrelvixError(Database) whose text names the file and the step, with
// SQLite's own words as the reason.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace trelvix {

class TSqliteStatement;

class TSqliteDb {
public:
    enum TOpenMode { ReadOnly, ReadWrite, CreateNew };
    // ReadOnly and ReadWrite open an existing file and never create one;
    // CreateNew is only for a fresh file the plan maker builds. ReadOnly
    // first undoes, through a passing read-write connection, a change that a
    // stopped writer left unfinished.
    TSqliteDb(const std::filesystem::path& file, TOpenMode mode);
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    const std::filesystem::path& File() const { return file_; }
    void Exec(const std::string& sql, const std::string& step);
    // Rows the last statement changed.
    int64_t Changes() const;
    [[noreturn]] void Fail(const std::string& step) const;
    sqlite3* Handle() const { return db_; }

private:
    void Open(int flags);
    void UndoUnfinishedChange();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

class TSqliteStatement {
public:
    TSqliteStatement(TSqliteDb& db, const std::string& sql, std::string step);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    void Bind(int index, std::string_view text);
    void Bind(int index, double value);
    void Bind(int index, int64_t value);
    // True while there is a row; false when done.
    bool Step();

    bool IsNull(int column) const;
    int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    // A number column that may hold text; nullopt when it holds text that is
    // no number.
    std::optional<double> Number(int column) const;

private:
    TSqliteDb& db_;
    std::string step_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace trelvix
