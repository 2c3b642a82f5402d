#pragma once
// A fresh folder with a LogPlan.mdb made as the tool makes it, and a quick
// way to add plan entries to it.
#include "tests/core/TestFiles.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRows.h"
#include "core/plan/TSqlite.h"
#include "core/plan/TdmSta.h"

#include <stdexcept>
#include <vector>

namespace trelvix::test {

inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, 0});
}

inline TPlanEntry Entry(std::string subject, TDateTime start, TDateTime end, int mode, double distance,
                        double consume, uint32_t color = 0x0000FF, int munit = 0, TDateTime move = 0) {
    TPlanEntry e;
    e.Subject = std::move(subject);
    e.StartTime = start;
    e.EndTime = end;
    e.Mode = mode;
    e.Distance = distance;
    e.Consume = consume;
    e.Color = color;
    e.MUnit = munit;
    e.MoveTime = move;
    return e;
}

class TPlanFolder {
public:
    TPlanFolder() { CreatePlanFile(File()); }
    std::filesystem::path File() const { return dir_ / PlanFileName; }
    const std::filesystem::path& Path() const { return dir_.Path(); }
    void Add(const std::vector<TPlanEntry>& rows) const {
        TSqliteDb db(File(), TSqliteDb::ReadWrite);
        for (const TPlanEntry& e : rows) InsertPlanRow(db, e);
    }
    void Sql(const std::string& sql) const {
        TSqliteDb db(File(), TSqliteDb::ReadWrite);
        db.Exec(sql, "test");
    }

private:
    TTempDir dir_;
};

// Puts into `folder` a plan file and its journal as a writer killed inside
// its transaction leaves them: `added` rows half-written over a plan that
// holds `kept`, the file itself already changed.
inline void MakeStoppedImport(const std::filesystem::path& folder, const std::vector<TPlanEntry>& kept, int added) {
    TPlanFolder plan;
    plan.Add(kept);
    const std::string before = ReadBytes(plan.File());
    TSqliteDb writer(plan.File(), TSqliteDb::ReadWrite);
    // A small page cache spills the changed pages into the file before the
    // commit, as a long import does.
    writer.Exec("PRAGMA cache_size = 2; BEGIN", "test");
    for (int i = 0; i < added; ++i)
        InsertPlanRow(writer, Entry(std::string(200, 'x'), At(2011, 7, 20, 8), At(2011, 7, 20, 9), 2, 1, 1));
    const std::filesystem::path journal = plan.File().string() + "-journal";
    std::filesystem::copy_file(plan.File(), folder / PlanFileName);
    std::filesystem::copy_file(journal, folder / (std::string(PlanFileName) + "-journal"));
    if (ReadBytes(folder / PlanFileName) == before) throw std::runtime_error("the import changed nothing yet");
    writer.Exec("ROLLBACK", "test");
}

}  // namespace trelvix::test
