/*
 * Checks TdmSta, which opens LogPlan.mdb in a given folder. It holds the rows read at opening
 * (tblLogPlan), a date filter of them (tblSta), a daily query read from the file on each call
 * (qryDaily), and the physical profile (tblPhysical) with its checked save, PostPhysical.
 * OpenLogPlan must come first. A failed open leaves the module unconnected, and queries then
 * throw. The last tests show that damaged, incomplete or half-written files are refused with one
 * message naming the file, and that the CSV import refuses them in the same words.
 */
#include "tests/core/plan/PlanFixture.h"
#include "core/app/TrelvixError.h"

#include <limits>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

TEST(TdmSta, EmptyPlanHasNoRowsAndTheDefaultProfile) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    EXPECT_TRUE(dm.Connected());
    EXPECT_TRUE(dm.tblLogPlan().empty());
    EXPECT_EQ(dm.FilterStatistics(At(2011, 7, 1), At(2011, 8, 1)), 0);
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 17)), 0);
    // A new plan file carries a profile row equal to DefaultPhysicalProfile.
    EXPECT_EQ(dm.tblPhysical().BodyWeight, DefaultPhysicalProfile.BodyWeight);
    EXPECT_EQ(dm.tblPhysical().Gender, DefaultPhysicalProfile.Gender);
    dm.CloseLogPlan();
    EXPECT_FALSE(dm.Connected());
}

TEST(TdmSta, FilterKeepsOnlyTheDatesOfItsBounds) {
    TPlanFolder plan;
    plan.Add({Entry("first minute", At(2011, 7, 1, 0, 0, 0), At(2011, 7, 1, 1), 2, 1, 1),
              Entry("day before", At(2011, 6, 30, 23, 59, 59), At(2011, 7, 1, 0, 30), 2, 1, 1),
              Entry("ends at midnight", At(2011, 7, 31, 23), At(2011, 8, 1, 0, 0, 0), 3, 1, 1),
              Entry("one second late", At(2011, 7, 31, 23), At(2011, 8, 1, 0, 0, 1), 3, 1, 1),
              Entry("early in month", At(2011, 7, 2, 9), At(2011, 7, 2, 10), 4, 1, 1)});
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    // Times of day on the bounds do not reach the filter.
    ASSERT_EQ(dm.FilterStatistics(At(2011, 7, 1, 15, 30), At(2011, 8, 1, 23, 59, 59)), 3);
    EXPECT_EQ(dm.tblSta()[0].Subject, "first minute");
    EXPECT_EQ(dm.tblSta()[1].Subject, "early in month");  // sorted by STARTTIME
    EXPECT_EQ(dm.tblSta()[2].Subject, "ends at midnight");
    EXPECT_EQ(dm.tblLogPlan().size(), 5u);  // the unfiltered rows stay
}

TEST(TdmSta, DailyQueryIncludesBothEndsOfTheDayInFileOrder) {
    TPlanFolder plan;
    plan.Add({Entry("late", At(2011, 7, 17, 23, 59, 59), At(2011, 7, 18, 1), 2, 1, 1),
              Entry("next day", At(2011, 7, 18, 0, 0, 0), At(2011, 7, 18, 1), 2, 1, 1),
              Entry("midnight", At(2011, 7, 17, 0, 0, 0), At(2011, 7, 17, 1), 2, 1, 1),
              Entry("day before", At(2011, 7, 16, 23, 59, 59), At(2011, 7, 17, 1), 2, 1, 1)});
    // Another tool may write the ISO form with a blank and fractions.
    plan.Sql("INSERT INTO LOG_PLANS (STARTTIME, ENDTIME, SUBJECT, MODE) VALUES "
             "('2011-07-17 12:00:00.250', '2011-07-17 13:00:00', 'blank form', 3)");
    // The day ends at its last millisecond, not at its last whole second.
    plan.Sql("INSERT INTO LOG_PLANS (STARTTIME, ENDTIME, SUBJECT, MODE) VALUES "
             "('2011-07-17T23:59:59.999', '2011-07-18T01:00:00', 'last millisecond', 3)");
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    // Rows starting from 00:00:00 through 23:59:59.999 on 17 July match, whatever time of day is
    // passed in, and they come back in insertion order. "Day before" and "next day" fall outside
    // the day.
    ASSERT_EQ(dm.QueryDaily(At(2011, 7, 17, 14, 20)), 4);
    EXPECT_EQ(dm.qryDaily()[0].Subject, "late");
    EXPECT_EQ(dm.qryDaily()[1].Subject, "midnight");
    EXPECT_EQ(dm.qryDaily()[2].Subject, "blank form");
    EXPECT_EQ(dm.qryDaily()[3].Subject, "last millisecond");
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 19)), 0);
    // A day with no rows leaves qryDaily empty instead of keeping the previous result.
    EXPECT_TRUE(dm.qryDaily().empty());
}

TEST(TdmSta, DailyQueryReadsTheFileEachTimeAndReopeningRefreshesTheRows) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    plan.Add({Entry("added later", At(2011, 7, 17, 8), At(2011, 7, 17, 9), 2, 1, 1)});
    // The row added after opening is seen by QueryDaily but not by tblLogPlan, which keeps the
    // rows as they were read at opening.
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 17)), 1);
    EXPECT_TRUE(dm.tblLogPlan().empty());
    dm.OpenLogPlan();  // on an open connection: closed and opened again
    EXPECT_EQ(dm.tblLogPlan().size(), 1u);
}

TEST(TdmSta, ThePlanFileLiesInTheFolderItIsGiven) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    EXPECT_EQ(dm.FileName(), plan.Path() / "LogPlan.mdb");
    EXPECT_NO_THROW(dm.OpenLogPlan());
}

TEST(TdmSta, ProfileCheckRefusesValuesBelowOneAndWritesNothing) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    int closed = 0;
    // Counts calls to the after-post hook, which runs only when a save has been written.
    dm.tblPhysicalAfterPost = [&] { ++closed; };
    const TPhysicalProfile stored = dm.tblPhysical();
    // The fields are BodyWeight, Gender, Age and BikeWeight. Each case puts one of body weight,
    // age or bike weight below 1.
    for (TPhysicalProfile bad : {TPhysicalProfile{0.5, 0, 30, 10}, TPhysicalProfile{70, 0, 0, 10},
                                 TPhysicalProfile{70, 0, 30, 0}}) {
        EXPECT_FALSE(dm.PostPhysical(bad));
        EXPECT_EQ(dm.tblPhysical().BodyWeight, stored.BodyWeight);
    }
    EXPECT_EQ(closed, 0);
    // Reopening reads the file again, so an unchanged Age shows that the refused saves wrote
    // nothing.
    dm.OpenLogPlan();
    EXPECT_EQ(dm.tblPhysical().Age, stored.Age);

    // 1 is accepted for each checked field, and gender 0 is accepted.
    EXPECT_TRUE(dm.PostPhysical({1, 0, 1, 1}));
    EXPECT_EQ(closed, 1);
    // A second TdmSta reads the file afresh, so these values were stored and not only held in
    // memory.
    TdmSta again(plan.Path());
    again.OpenLogPlan();
    EXPECT_EQ(again.tblPhysical().BodyWeight, 1);
    EXPECT_EQ(again.tblPhysical().Gender, 0);
    EXPECT_EQ(again.tblPhysical().Age, 1);
    EXPECT_EQ(again.tblPhysical().BikeWeight, 1);
}

TEST(TdmSta, ProfileCheckAcceptsOnlyValuesAPersonCanHave) {
    using L = TPhysicalLimits;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        TPhysicalProfile profile;
        bool saved;
    } cases[] = {
        {"lowest", {L::MinBodyWeight, 0, L::MinAge, L::MinBikeWeight}, true},
        {"highest", {L::MaxBodyWeight, 1, L::MaxAge, L::MaxBikeWeight}, true},
        {"body weight 0.99", {0.99, 1, 30, 10}, false},
        {"body weight just over", {L::MaxBodyWeight + 0.5, 1, 30, 10}, false},
        {"body weight 1e308", {1e308, 1, 30, 10}, false},
        {"body weight no number", {nan, 1, 30, 10}, false},
        {"body weight infinite", {inf, 1, 30, 10}, false},
        {"age 0", {70, 1, 0, 10}, false},
        {"age just over", {70, 1, L::MaxAge + 1, 10}, false},
        {"age 40000", {70, 1, 40000, 10}, false},
        {"bike weight 0", {70, 1, 30, 0}, false},
        {"bike weight just over", {70, 1, 30, L::MaxBikeWeight + 0.1}, false},
        {"bike weight no number", {70, 1, 30, nan}, false},
    };
    // Each case gets its own plan folder, so a saved case cannot affect the next. The limits
    // themselves are accepted, while NaN and infinity are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlanFolder plan;
        TdmSta dm(plan.Path());
        dm.OpenLogPlan();
        const std::string before = ReadBytes(plan.File());
        EXPECT_EQ(dm.PostPhysical(c.profile), c.saved);
        if (!c.saved) {
            // A refused save leaves the file bytes exactly as they were.
            EXPECT_EQ(ReadBytes(plan.File()), before);
        }
        TdmSta again(plan.Path());
        again.OpenLogPlan();
        // Age is read back through a new instance: the case's age if the save went through,
        // otherwise the default's.
        EXPECT_EQ(again.tblPhysical().Age, c.saved ? c.profile.Age : DefaultPhysicalProfile.Age);
    }
    // Pins the upper limits, so a change to them shows here as well as in the cases above.
    EXPECT_EQ(L::MaxBodyWeight, 1400);
    EXPECT_EQ(L::MaxAge, 150);
    EXPECT_EQ(L::MaxBikeWeight, 200);
}

TEST(TdmSta, AProfileSaveFollowsTheWritersRulesForReadOnlyFiles) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    ::chmod(plan.File().c_str(), 0444);
    const std::string before = ReadBytes(plan.File());
    try {
        // These values pass the check, so the failure comes from writing the read-only file.
        dm.PostPhysical({80, 1, 30, 10});
        ADD_FAILURE() << "saved into a read-only plan file";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.FullMessage(), "Cannot write the plan file " + plan.File().string() + ": Permission denied");
    }
    EXPECT_EQ(ReadBytes(plan.File()), before);
    // The in-memory profile is not updated when the write fails.
    EXPECT_EQ(dm.tblPhysical().BodyWeight, DefaultPhysicalProfile.BodyWeight);
}

TEST(TdmSta, TheProfileIsTheFirstRowInIndexOrder) {
    TPlanFolder plan;
    // The ID 9 row is inserted before the ID 3 row, so insertion order and index order differ.
    plan.Sql("DELETE FROM BASE_PHYSICAL; INSERT INTO BASE_PHYSICAL VALUES (9, 90, 0, 40, 12);"
             "INSERT INTO BASE_PHYSICAL VALUES (3, 55, 1, 20, 8);");
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    // The ID 3 row is the one read, because it comes first in index order.
    EXPECT_EQ(dm.tblPhysical().BodyWeight, 55);
    // The save updates the row that was read, ID 3, and leaves ID 9 alone.
    ASSERT_TRUE(dm.PostPhysical({56, 1, 21, 8}));
    dm.OpenLogPlan();
    EXPECT_EQ(dm.tblPhysical().BodyWeight, 56);
    // The other row is untouched.
    TSqliteDb db(plan.File(), TSqliteDb::ReadOnly);
    TSqliteStatement s(db, "SELECT BODY_WEIGHT FROM BASE_PHYSICAL WHERE ID = 9", "test");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Double(0), 90);
}

TEST(TdmSta, SavingAProfileWhoseRowWentAwayIsAnError) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    // The profile row is deleted through a separate connection while the module is open.
    plan.Sql("DELETE FROM BASE_PHYSICAL");
    try {
        dm.PostPhysical({70, 1, 30, 10});
        ADD_FAILURE() << "saved";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.FullMessage(),
                  "The plan file " + plan.File().string() + " no longer holds the physical profile row it was opened with");
    }
    // The plan file is still readable through the module.
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 1)), 0);
}

TEST(TdmSta, AChangeLeftUnfinishedByAStoppedWriterIsUndoneOnOpening) {
    TTempDir dir;
    // Leaves 3000 rows half written over a single row "kept", together with the journal of that
    // write.
    MakeStoppedImport(dir.Path(), {Entry("kept", At(2011, 7, 17, 8), At(2011, 7, 17, 9), 2, 3, 250)}, 3000);
    TdmSta dm(dir.Path());
    // Opening undoes the unfinished change recorded in the journal and removes the journal, so
    // only "kept" remains.
    ASSERT_NO_THROW(dm.OpenLogPlan());
    ASSERT_EQ(dm.tblLogPlan().size(), 1u);  // the file as it was before the stopped import
    EXPECT_EQ(dm.tblLogPlan()[0].Subject, "kept");
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 17)), 1);
    // All the half-written rows were dated 20 July, and none of them remain.
    EXPECT_EQ(dm.QueryDaily(At(2011, 7, 20)), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(PlanFileName) + "-journal")));
}

TEST(TdmSta, ALinkToNothingIsNamedWithItsTarget) {
    TTempDir dir;
    // The relative target "elsewhere.mdb" is resolved against the link's folder, as the expected
    // message shows.
    std::filesystem::create_symlink("elsewhere.mdb", dir / PlanFileName);
    TdmSta dm(dir.Path());
    try {
        dm.OpenLogPlan();
        ADD_FAILURE() << "opened";
    } catch (const ETrelvixError& e) {
        const std::string file = (dir / PlanFileName).string();
        EXPECT_EQ(e.FullMessage(), "The plan file " + file + " is a link to " + (dir / "elsewhere.mdb").string() +
                                       ", which does not exist: make one with: trelvix-tool plan init " + file);
    }
    // The way the message names makes the file the link names.
    CreatePlanFile(dir / PlanFileName);
    // Creating through the link makes the target file and leaves the link in place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / PlanFileName));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "elsewhere.mdb"));
    EXPECT_NO_THROW(dm.OpenLogPlan());
}

// A plan file with a row whose LOG_PLANS page is overwritten.
void MakeMalformed(const std::filesystem::path& file) {
    // Builds a valid plan file with one row, then overwrites 16 bytes at the start of its fourth
    // page with 0xFF, assuming 4096-byte pages.
    CreatePlanFile(file);
    {
        TSqliteDb db(file, TSqliteDb::ReadWrite);
        InsertPlanRow(db, Entry("Run", At(2011, 7, 17, 7), At(2011, 7, 17, 8), 2, 1, 1));
    }
    std::string bytes = ReadBytes(file);
    // Throws instead of reading past the end when the file is shorter than four pages.
    if (bytes.size() < 4 * 4096) throw std::runtime_error("a plan file of fewer pages than thought");
    // 3 × 4096 = 12288 is the first byte of the fourth page.
    bytes.replace(3 * 4096, 16, std::string(16, '\xFF'));
    WriteBytes(file, bytes);
}

// One bad-file case: a name for the trace, the function that builds the file, and a piece of text
// the reader's message must contain.
struct TBadFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // nothing made: missing
    const char* says;
};

// A plan file as the tool makes it, then changed by `sql`.
std::function<void(const std::filesystem::path&)> Altered(const char* sql) {
    // The lambda keeps only the pointer; every caller passes a string literal, which lives for the
    // whole program.
    return [sql](const std::filesystem::path& f) {
        CreatePlanFile(f);
        TSqliteDb db(f, TSqliteDb::ReadWrite);
        db.Exec(sql, "test");
    };
}

// Every file the readers refuse, the import refuses too, in the same words:
// rows added to it would be hidden behind its fault.
TEST(TdmSta, BadFilesGiveOneErrorNamingTheFileAndChangeNothingAndTheImportRefusesThemAlike) {
    const TBadFile cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "does not exist"},
        {"not a database", [](const std::filesystem::path& f) { WriteBytes(f, std::string(4096, 'x')); },
         "file is not a database"},
        {"no tables",
         [](const std::filesystem::path& f) {
             TSqliteDb db(f, TSqliteDb::CreateNew);
             db.Exec("CREATE TABLE OTHER (A INTEGER)", "test");
         },
         "has no table BASE_PHYSICAL"},
        {"no plan table",
         [](const std::filesystem::path& f) {
             TSqliteDb db(f, TSqliteDb::CreateNew);
             db.Exec("CREATE TABLE BASE_PHYSICAL (ID INTEGER PRIMARY KEY, BODY_WEIGHT REAL, GENDER INTEGER,"
                     " AGE INTEGER, BIKE_WEIGHT REAL); CREATE INDEX DEFAULT_ORDER ON BASE_PHYSICAL (ID)", "test");
         },
         "has no table LOG_PLANS"},
        {"no index", Altered("DROP INDEX DEFAULT_ORDER"), "has no index DEFAULT_ORDER"},
        {"no profile row", Altered("DELETE FROM BASE_PHYSICAL"), "the table BASE_PHYSICAL has no row"},
        {"missing field", Altered("ALTER TABLE LOG_PLANS DROP COLUMN CONSUME"), "no such column: CONSUME"},
        {"unreadable date",
         Altered("INSERT INTO LOG_PLANS (OID, STARTTIME, ENDTIME) VALUES (7, 'soon', '2011-07-01')"),
         "(OID 7) whose STARTTIME 'soon' cannot be read"},
        // A gender or age no whole number can hold (found by fuzzing: the
        // conversion was undefined).
        {"age out of range", Altered("UPDATE BASE_PHYSICAL SET AGE = 3.3e17"), "has a physical profile that cannot be read"},
        {"gender out of range",
         Altered("UPDATE BASE_PHYSICAL SET GENDER = -1e300"),
         "has a physical profile that cannot be read"},
        {"malformed", [](const std::filesystem::path& f) { MakeMalformed(f); }, "database disk image is malformed"},
    };
    TTempDir csvDir;
    const std::filesystem::path csv = csvDir / "plan.csv";
    // PlanCsvHeader is used without a newline, so one is added before the single row.
    WriteBytes(csv, std::string(PlanCsvHeader) + "\nA,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n");
    for (const TBadFile& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::filesystem::path file = dir / "LogPlan.mdb";
        c.make(file);
        const std::string before = ReadBytes(file);
        TdmSta dm(dir.Path());
        std::string readerSays;
        try {
            dm.OpenLogPlan();
            ADD_FAILURE() << "opened";
        } catch (const ETrelvixError& e) {
            readerSays = e.FullMessage();
            // The message need only name the file and contain the case's text, not match it
            // exactly.
            EXPECT_NE(readerSays.find(file.string()), std::string::npos) << readerSays;
            EXPECT_NE(readerSays.find(c.says), std::string::npos) << readerSays;
        }
        try {
            ImportPlanCsv(file, csv);
            ADD_FAILURE() << "imported";
        } catch (const ETrelvixError& e) {
            // Importing a valid CSV into the bad file fails with exactly the reader's message.
            EXPECT_EQ(e.FullMessage(), readerSays);
        }
        // Both failed calls leave the module unconnected, so QueryDaily throws.
        EXPECT_FALSE(dm.Connected());
        EXPECT_THROW(dm.QueryDaily(At(2011, 7, 1)), ETrelvixError);
        EXPECT_EQ(ReadBytes(file), before);
        // The file exists afterwards in every case except "missing": neither the open nor the
        // import creates it.
        EXPECT_EQ(std::filesystem::exists(file), !before.empty() || std::string(c.name) != "missing");
        // Nothing beside it either (no journal left, nothing created).
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
                  std::string(c.name) == "missing" ? 0 : 1);
    }
}

}  // namespace
}  // namespace trelvix::test
