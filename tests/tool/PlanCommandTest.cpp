// trelvix-tool plan end to end: a plan file made and filled by the tool, the
// month's bars and totals and a day's summary against whole expected files.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

TEST(ToolPlan, InitImportMonthAndDayOnTheSamplePlan) {
    TTempDir dir;
    const std::string db = (dir / "LogPlan.mdb").string();
    TToolResult r = RunTool({"plan", "init", db});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    r = RunTool({"plan", "import", db, DataPath("plan/sample-plan.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 22 plan entries into " + db + "\n");

    r = RunTool({"plan", "month", db, "2011/07"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TestData("plan/sample-month-2011-07.txt"));
    r = RunTool({"plan", "day", db, "2011/07/17"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TestData("plan/sample-day-2011-07-17.txt"));

    // The night ride over the month's end counts in neither month; a day
    // without entries prints nothing.
    r = RunTool({"plan", "month", db, "2011/08"});
    EXPECT_EQ(r.out, "Total Consume: 0\nJogging Length: 0\nBiking Length: 0\nSwimming Length: 0\n");
    r = RunTool({"plan", "day", db, "2011/07/18"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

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

    WriteBytes(dir / "junk.mdb", "not a database at all, just some text that is long enough to be read");
    r = RunTool({"plan", "day", (dir / "junk.mdb").string(), "2011/07/17"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: The plan file " + (dir / "junk.mdb").string() +
                         ": cannot be read as a database: file is not a database\n");
}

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
