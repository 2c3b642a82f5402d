// trelvix-tool plan end to end: a plan file made and filled by the tool, the
// month's bars and totals and a day's summary against whole expected files.
#include "tests/tool/ToolRun.h"
#include "tests/core/plan/PlanFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace trelvix::test {
namespace {

// Runs one plan file through its whole life in order: init has to come first, because import,
// month and day all open the file it makes. Init prints nothing on either stream, and import
// reports how many CSV rows it stored.
TEST(ToolPlan, InitImportMonthAndDayOnTheSamplePlan) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    TToolResult r = RunTool({"plan", "init", db});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    r = RunTool({"plan", "import", db, DataPath("plan/sample-plan.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 22 plan entries into " + db + "\n");

    // Month and day output are compared byte for byte with whole expected files, so any change to
    // their layout must update those files as well.
    r = RunTool({"plan", "month", db, "2011/07"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TestData("plan/sample-month-2011-07.txt"));
    r = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TestData("plan/sample-day-2011-07-17.txt"));

    // The night ride over the month's end counts in neither month; a day
    // without entries prints nothing.
    r = RunTool({"plan", "month", db, "2011/08"});
    // A month with nothing counted still prints all four total lines, each 0, and nothing above
    // them.
    EXPECT_EQ(r.out, "Total Consume: 0\nJogging Length: 0\nBiking Length: 0\nSwimming Length: 0\n");
    r = RunTool({"plan", "day", db, "2011/07/18"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

// A second init fails with status 1 instead of overwriting. A CSV whose first data row is valid
// but whose second is bad leaves the plan file byte-identical, so the import stores every row or
// none.
TEST(ToolPlan, RefusesToReplaceAFileAndABadImportChangesNothing) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", db}).status, 0);
    const std::string made = ReadBytes(db);
    TToolResult r = RunTool({"plan", "init", db});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + db + " already exists: it is left as it is\n");

    WriteBytes(dir / "bad.csv", "SUBJECT,STARTTIME,ENDTIME,MODE,DISTANCE,MUNIT,MOVE_TIME,CONSUME,COLOR,NOTES\n"
                                "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n"
                                "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,ten,#000000,\n");
    r = RunTool({"plan", "import", db, (dir / "bad.csv").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: " + (dir / "bad.csv").string() +
                         ", line 3: CONSUME 'ten' is not a number of at least 0\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(db), made);

    // SQLite's own reason, 'file is not a database', is passed through after the tool's prefix and
    // the file name.
    WriteBytes(dir / "junk.mdb", "not a database at all, just some text that is long enough to be read");
    r = RunTool({"plan", "day", (dir / "junk.mdb").string(), "2011/07/17"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + (dir / "junk.mdb").string() +
                         ": cannot be read as a database: file is not a database\n");
}

const std::string Header = "SUBJECT,STARTTIME,ENDTIME,MODE,DISTANCE,MUNIT,MOVE_TIME,CONSUME,COLOR,NOTES\n";

// On 2011/07/17 the units mix: 5.5 km plus 20 miles at 1.609344 km a mile gives 5.5 + 32.18688 =
// 37.68688 km. On 2011/07/18 both rides are in miles, so 20 + 5 = 25 stays unconverted. Moved
// times and consumes simply add: 00:35 + 01:20 = 01:55 and 400 + 900 = 1300, then 01:20 + 00:25 =
// 01:45 and 900 + 300 = 1200.
TEST(ToolPlan, ADayOfKilometresAndMilesTotalsInKilometresAndADayOfMilesStaysInMiles) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", db}).status, 0);
    WriteBytes(dir / "plan.csv", Header +
                                     "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,5.5,0,00:35:00,400,#2E8B57,\n"
                                     "Ride,2011/07/17 09:00:00,2011/07/17 10:30:00,3,20,1,01:20:00,900,#800080,\n"
                                     "Ride,2011/07/18 09:00:00,2011/07/18 10:30:00,3,20,1,01:20:00,900,#800080,\n"
                                     "Ride,2011/07/18 17:00:00,2011/07/18 17:30:00,3,5,1,00:25:00,300,#800080,\n");
    TToolResult r = RunTool({"plan", "import", db, (dir / "plan.csv").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    r = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Day output ends its lines in CRLF and puts a blank line between the entries and the totals,
    // while the month totals end in LF.
    EXPECT_EQ(r.out, "Run:5.5 KM\r\nRide:20 Miles\r\n\r\n"
                     "Daily Distance: 37.68688\r\nMoved Time :    01:55:00\r\nConsume:        1300\r\n");
    r = RunTool({"plan", "day", db, "2011/07/18"});
    EXPECT_EQ(r.out, "Ride:20 Miles\r\nRide:5 Miles\r\n\r\n"
                     "Daily Distance: 25\r\nMoved Time :    01:45:00\r\nConsume:        1200\r\n");
    // The month's biking: three rides in miles, as stored; jogging alone in kilometres.
    r = RunTool({"plan", "month", db, "2011/07"});
    // Only the tail from 'Total' is checked: consume 400 + 900 + 900 + 300 = 2500, biking 20 + 20
    // + 5 = 45 with no conversion, and jogging 5.5.
    EXPECT_EQ(r.out.substr(r.out.find("Total")),
              "Total Consume: 2500\nJogging Length: 5.5\nBiking Length: 45\nSwimming Length: 0\n");
}

// Each bad STARTTIME is quoted in the error with control bytes as uppercase \xHH escapes. A NUL
// byte is kept as \x00 and does not end the text. A 10 MiB field (10 << 20 bytes) is cut to its
// first 40 characters plus '...'.
TEST(ToolPlan, QuotedFieldsOfABadCsvAreShownPrintableAndShort) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", db}).status, 0);
    const std::string csv = (dir / "bad.csv").string();
    const struct {
        std::string field, shown;
    } cases[] = {
        {"\x1b]0;PWN\x07\x1b[2J", "\\x1B]0;PWN\\x07\\x1B[2J"},
        {std::string("2\0", 2) + "011", "2\\x00011"},
        {std::string(10 << 20, 'x'), std::string(40, 'x') + "..."},
    };
    for (const auto& c : cases) {
        WriteBytes(csv, Header + "Run," + c.field + ",2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n");
        const TToolResult r = RunTool({"plan", "import", db, csv});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "trelvix-tool: " + csv + ", line 2: STARTTIME '" + c.shown + "' is not YYYY/MM/DD HH:MM:SS\n");
    }
    // A field the plan file itself holds, quoted by `day`.
    TSqliteDb(db, TSqliteDb::ReadWrite)
        .Exec("INSERT INTO LOG_PLANS (OID, STARTTIME, ENDTIME) VALUES (4, '2011-07-17T08:00:00', "
              "'\x1b]0;PWN\x07')", "test");
    // The row written straight into LOG_PLANS has an ENDTIME that is no date. Day refuses the
    // whole file with status 1, names the row by its OID and quotes the value escaped the same
    // way.
    const TToolResult r = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + db +
                         " has a LOG_PLANS row (OID 4) whose ENDTIME '\\x1B]0;PWN\\x07' cannot be read\n");
}

// The fixture builds a plan file holding the entry 'kept' plus what an interrupted import left
// behind. The first read must undo that remainder, so 'kept' still totals 3 KM and 250.
TEST(ToolPlan, AnImportStoppedPartWayIsUndoneByTheNextRead) {
    TTempDir dir;
    MakeStoppedImport(dir.Path(), {Entry("kept", At(2011, 7, 17, 8), At(2011, 7, 17, 9), 2, 3, 250)},
                            3000);
    const std::string db = (dir / "LogPlan.mdb").string();
    TToolResult r = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "kept:3 KM\r\n\r\nDaily Distance: 3\r\nMoved Time :    00:00:00\r\nConsume:        250\r\n");
    r = RunTool({"plan", "day", db, "2011/07/20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // the stopped import's rows are gone
    // SQLite names its rollback journal after the database plus '-journal'. Its absence shows the
    // read completed the rollback instead of leaving the journal for the next open.
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
}

// With BASE_PHYSICAL emptied, import must fail with exactly the message day gives and write
// nothing. This shows import runs the readers' checks before storing any row.
TEST(ToolPlan, ImportChecksThePlanFileAsTheReadersDo) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", db}).status, 0);
    TSqliteDb(db, TSqliteDb::ReadWrite).Exec("DELETE FROM BASE_PHYSICAL", "test");
    WriteBytes(dir / "plan.csv", Header + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n");
    const std::string before = ReadBytes(db);
    const TToolResult day = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(day.err, "trelvix-tool: The plan file " + db +
                           " holds no physical profile: the table BASE_PHYSICAL has no row\n");
    const TToolResult import = RunTool({"plan", "import", db, (dir / "plan.csv").string()});
    EXPECT_EQ(import.status, 1);
    EXPECT_EQ(import.err, day.err);
    EXPECT_EQ(import.out, "");
    EXPECT_EQ(ReadBytes(db), before);
}

// The link is relative and resolves against its own folder, so the message names the absolute
// target under dir/plans and suggests init. Init then creates the target file through the link and
// keeps the link itself.
TEST(ToolPlan, ALinkToNothingGetsOneMessageAndInitMakesTheFileItNames) {
    TTempDir dir;
    const std::string link = (dir / "LogPlan.mdb").string(), target = (dir / "plans" / "mine.mdb").string();
    std::filesystem::create_directory(dir / "plans");
    std::filesystem::create_symlink("plans/mine.mdb", link);
    TToolResult r = RunTool({"plan", "day", link, "2011/07/17"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + link + " is a link to " + target +
                         ", which does not exist: make one with: trelvix-tool plan init " + link + "\n");
    r = RunTool({"plan", "init", link});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    r = RunTool({"plan", "day", link, "2011/07/17"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Now it exists: a second init leaves it.
    r = RunTool({"plan", "init", link});
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + link + " already exists: it is left as it is\n");
}

// With the file at mode 0444, import stops with the system's error text and leaves the bytes as
// they were, while day can still open it for reading.
TEST(ToolPlan, ImportRefusesAReadOnlyPlanFileLikeAnExportTarget) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", db}).status, 0);
    ::chmod(db.c_str(), 0444);
    const std::string before = ReadBytes(db);
    WriteBytes(dir / "plan.csv", Header + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n");
    const TToolResult r = RunTool({"plan", "import", db, (dir / "plan.csv").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: Cannot write the plan file " + db + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(db), before);
    // Reading it is still fine.
    EXPECT_EQ(RunTool({"plan", "day", db, "2011/07/17"}).status, 0);
}

// Each argument list is wrong in a different way: no subcommand, a missing operand, an unknown
// subcommand, a one-digit month, month 13, 30 February, or import without a CSV. All give status 2
// with a usage text, and none may create the plan file.
TEST(ToolPlan, WrongArgumentsAreUsageErrors) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"plan"}, {"plan", "init"}, {"plan", "make", db}, {"plan", "month", db, "2011/7"},
          {"plan", "month", db, "2011/13"}, {"plan", "day", db, "2011/02/30"}, {"plan", "import", db}}) {
        const TToolResult r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(db));
}

}  // namespace
}  // namespace trelvix::test
