#include "core/plan/PlanFile.h"
#include "core/app/FileNameText.h"
#include "core/plan/PlanDateText.h"
#include "core/plan/PlanFileAccess.h"
#include "core/plan/PlanRows.h"
#include "core/plan/TSqlite.h"
#include "core/app/NumberFormat.h"
#include "core/app/PrintableText.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <unistd.h>

namespace trelvix {
namespace {

// A record of the CSV and the line it starts on.
struct TCsvRecord {
    size_t Line = 0;
    std::vector<std::string> Fields;
};

// Splits CSV text: fields separated by commas, quoted fields with "" for a
// quote and possibly holding commas or line breaks; CR LF or LF line ends.
std::vector<TCsvRecord> SplitCsv(std::string_view text, const std::string& name) {
    std::vector<TCsvRecord> records;
    size_t line = 1, pos = 0;
    while (pos < text.size()) {
        TCsvRecord record;
        record.Line = line;
        std::string field;
        bool atFieldStart = true;
        for (;;) {
            if (pos >= text.size()) break;
            char c = text[pos];
            if (atFieldStart && c == '"') {
                ++pos;
                for (;;) {
                    if (pos >= text.size())
                        throw ETrelvixError(TErrorKind::Format, name + ", line " + std::to_string(record.Line) +
                                                                    ": a quoted field is not closed");
                    c = text[pos++];
                    if (c == '"') {
                        if (pos < text.size() && text[pos] == '"') {
                            field += '"';
                            ++pos;
                        } else {
                            break;
                        }
                    } else {
                        if (c == '\n') ++line;
                        field += c;
                    }
                }
                atFieldStart = false;
                if (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n')
                    throw ETrelvixError(TErrorKind::Format, name + ", line " + std::to_string(line) +
                                                                ": text after a closing quote");
                continue;
            }
            ++pos;
            if (c == ',') {
                record.Fields.push_back(std::move(field));
                field.clear();
                atFieldStart = true;
            } else if (c == '\n' || (c == '\r' && (pos >= text.size() || text[pos] == '\n'))) {
                if (c == '\r') ++pos;
                ++line;
                break;
            } else {
                field += c;
                atFieldStart = false;
            }
        }
        record.Fields.push_back(std::move(field));
        // A blank line is no record.
        if (record.Fields.size() == 1 && record.Fields[0].empty()) continue;
        records.push_back(std::move(record));
    }
    return records;
}

// "YYYY/MM/DD HH:MM:SS", strictly.
std::optional<TDateTime> ParseCsvDateTime(const std::string& text) {
    if (text.size() != 19 || text[4] != '/' || text[7] != '/' || text[10] != ' ') return std::nullopt;
    std::string iso = text;
    iso[4] = iso[7] = '-';
    return ParseIsoDateTime(iso);
}

// Runs `change` on the plan file in one transaction: a failure part-way
// leaves the file as it was. It begins with a read, so the file is checked
// in the readers' words, and rows are changed only in a file the plan
// readers take whole: one they refuse would hide the change behind its own
// fault.
void ChangePlanFile(const std::filesystem::path& planFile, const std::function<void(TSqliteDb&)>& change) {
    RequireExistingPlanFile(planFile);
    RequireWritablePlanFile(planFile);
    TSqliteDb db(planFile, TSqliteDb::ReadWrite);
    db.Exec("BEGIN", "cannot be written");
    try {
        ReadPlanContent(db);
        change(db);
        db.Exec("COMMIT", "cannot be written");
    } catch (...) {
        try { db.Exec("ROLLBACK", "rollback"); } catch (...) {}
        throw;
    }
}

}  // namespace

TPlanEntry PlanEntryFromFields(const std::vector<std::string>& f, const std::string& where) {
    auto bad = [&](const std::string& what) { return ETrelvixError(TErrorKind::Format, where + what); };
    // A field quoted in a message: the CSV is outside data, which must
    // not act on the terminal or run a message to megabytes.
    auto quoted = [](const std::string& field) { return "'" + PrintableText(field) + "'"; };
    if (f.size() != 10) throw bad("expected 10 fields, found " + std::to_string(f.size()));
    TPlanEntry e;
    e.Subject = f[0];
    const std::optional<TDateTime> start = ParseCsvDateTime(f[1]);
    if (!start) throw bad("STARTTIME " + quoted(f[1]) + " is not YYYY/MM/DD HH:MM:SS");
    const std::optional<TDateTime> end = ParseCsvDateTime(f[2]);
    if (!end) throw bad("ENDTIME " + quoted(f[2]) + " is not YYYY/MM/DD HH:MM:SS");
    if (*end < *start) throw bad("ENDTIME " + f[2] + " is before STARTTIME " + f[1]);  // both read as dates
    e.StartTime = *start;
    e.EndTime = *end;
    const std::optional<int32_t> mode = TryStrToInt(f[3]);
    if (!mode || *mode < 0 || *mode > 4) throw bad("MODE " + quoted(f[3]) + " is not 0 to 4 (2 jogging, 3 biking, 4 swimming)");
    e.Mode = *mode;
    const std::optional<double> distance = TryStrToFloat(f[4]);
    if (!distance || !std::isfinite(*distance) || *distance < 0) throw bad("DISTANCE " + quoted(f[4]) + " is not a number of at least 0");
    e.Distance = *distance;
    const std::optional<int32_t> munit = TryStrToInt(f[5]);
    if (!munit) throw bad("MUNIT " + quoted(f[5]) + " is not a whole number (0 KM, 1 Miles, 2 Knots)");
    e.MUnit = *munit;
    const std::optional<TDateTime> move = f[6].size() == 8 ? ParseIsoTime(f[6]) : std::nullopt;
    if (!move) throw bad("MOVE_TIME " + quoted(f[6]) + " is not HH:MM:SS");
    e.MoveTime = *move;
    const std::optional<double> consume = TryStrToFloat(f[7]);
    if (!consume || !std::isfinite(*consume) || *consume < 0) throw bad("CONSUME " + quoted(f[7]) + " is not a number of at least 0");
    e.Consume = *consume;
    if (!ParseHtmlColor(f[8], e.Color)) throw bad("COLOR " + quoted(f[8]) + " is not #RRGGBB");
    e.Notes = f[9];
    return e;
}

std::vector<TPlanEntry> ParsePlanCsv(std::string_view text, const std::string& csvName) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a spreadsheet's byte order mark
    std::vector<TCsvRecord> records = SplitCsv(text, csvName);
    std::string header;
    if (!records.empty())
        for (size_t i = 0; i < records[0].Fields.size(); ++i) header += (i ? "," : "") + records[0].Fields[i];
    if (records.empty() || header != PlanCsvHeader)
        throw ETrelvixError(TErrorKind::Format,
                            csvName + ", line 1: the header must read " + std::string(PlanCsvHeader));

    std::vector<TPlanEntry> rows;
    for (size_t r = 1; r < records.size(); ++r) {
        const TCsvRecord& rec = records[r];
        rows.push_back(PlanEntryFromFields(rec.Fields, csvName + ", line " + std::to_string(rec.Line) + ": "));
    }
    return rows;
}

void CreatePlanFile(const std::filesystem::path& file) {
    // A link is followed, as every writer follows it: a link to nothing gets
    // the plan file it names.
    const std::optional<std::filesystem::path> target = FollowLinks(file);
    if (!target)
        throw ETrelvixError(TErrorKind::FileWrite, "Cannot make the plan file " + FileNameText(file), std::strerror(ELOOP));
    std::error_code ec;
    if (std::filesystem::exists(*target, ec) || std::filesystem::is_symlink(*target, ec))
        throw ETrelvixError(TErrorKind::FileWrite, "The plan file " + FileNameText(file) + " already exists",
                            "it is left as it is");
    // Built beside the target under another name, then linked into place, so
    // no half-made plan file is ever seen and an existing one is never replaced.
    const std::filesystem::path folder = target->parent_path().empty() ? "." : target->parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        throw ETrelvixError(TErrorKind::FileWrite, "Cannot make the plan file " + FileNameText(file),
                            "the folder " + FileNameText(folder) + " does not exist");
    std::random_device rd;
    const std::filesystem::path temp =
        target->parent_path() / ("." + target->filename().string() + ".new-" + std::to_string(rd()));
    try {
        {
            TSqliteDb db(temp, TSqliteDb::CreateNew);
            db.Exec("BEGIN", "cannot be made");
            db.Exec(PlanSchemaSql, "cannot be made");
            InsertPhysicalRow(db, DefaultPhysicalProfile);
            db.Exec("COMMIT", "cannot be made");
        }
        if (::link(temp.c_str(), target->c_str()) != 0) {
            const int err = errno;
            throw ETrelvixError(TErrorKind::FileWrite, "Cannot make the plan file " + FileNameText(file),
                                err == EEXIST ? "it already exists" : std::strerror(err));
        }
    } catch (const ETrelvixError& e) {
        std::filesystem::remove(temp, ec);
        // Name the file the user asked for, not the one it was built in.
        if (e.Kind() == TErrorKind::Database)
            throw ETrelvixError(TErrorKind::FileWrite, "Cannot make the plan file " + FileNameText(file), e.Reason());
        throw;
    } catch (...) {
        std::filesystem::remove(temp, ec);
        throw;
    }
    std::filesystem::remove(temp, ec);
}

size_t ImportPlanCsv(const std::filesystem::path& planFile, const std::filesystem::path& csvFile) {
    std::string text;
    if (!ReadWholeFile(csvFile, text, "Cannot read the CSV file " + FileNameText(csvFile)))
        throw ETrelvixError(TErrorKind::FileRead, "The CSV file " + FileNameText(csvFile) + " does not exist");
    const std::vector<TPlanEntry> rows = ParsePlanCsv(text, FileNameText(csvFile));

    ChangePlanFile(planFile, [&](TSqliteDb& db) {
        for (const TPlanEntry& e : rows) InsertPlanRow(db, e);
    });
    return rows.size();
}

int64_t AddPlanEntry(const std::filesystem::path& planFile, const TPlanEntry& entry) {
    int64_t oid = 0;
    ChangePlanFile(planFile, [&](TSqliteDb& db) {
        InsertPlanRow(db, entry);
        TSqliteStatement last(db, "SELECT last_insert_rowid()", "reading the new entry's OID failed");
        last.Step();
        oid = last.Int(0);
    });
    return oid;
}

void ReplacePlanEntry(const std::filesystem::path& planFile, const TPlanEntry& entry) {
    ChangePlanFile(planFile, [&](TSqliteDb& db) { UpdatePlanRow(db, entry); });
}

void DeletePlanEntry(const std::filesystem::path& planFile, int64_t oid) {
    ChangePlanFile(planFile, [&](TSqliteDb& db) { DeletePlanRow(db, oid); });
}

}  // namespace trelvix
