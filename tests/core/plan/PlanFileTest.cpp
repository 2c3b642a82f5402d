/*
 * Checks CreatePlanFile, ParsePlanCsv and ImportPlanCsv together with the exact error text each
 * gives. Errors are caught as ETrelvixError and compared by their full message. File bytes are
 * read before and after each failing call, to show that a refused create, import or write leaves
 * the file as it was. Imports are also run against a read-only plan file and against a file that
 * still holds the journal of a stopped writer.
 */
#include "tests/core/plan/PlanFixture.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

// This is the exact header ParsePlanCsv requires, and the rows below follow its field order.
const std::string Header = "SUBJECT,STARTTIME,ENDTIME,MODE,DISTANCE,MUNIT,MOVE_TIME,CONSUME,COLOR,NOTES\n";

// Runs work and returns the full message of any ETrelvixError it throws, or "no error" when none
// is thrown. Any other exception passes through and fails the test.
std::string ErrorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ETrelvixError& e) {
        return e.FullMessage();
    }
    return "no error";
}

TEST(PlanFile, InitMakesAnEmptyPlanAndNeverReplacesAFile) {
    TTempDir dir;
    const std::filesystem::path file = dir / "LogPlan.mdb";
    CreatePlanFile(file);
    TdmSta dm(dir.Path());
    dm.OpenLogPlan();
    EXPECT_TRUE(dm.tblLogPlan().empty());
    dm.CloseLogPlan();
    const std::string made = ReadBytes(file);
    // A second create on an existing plan file throws instead of overwriting it.
    EXPECT_EQ(ErrorOf([&] { CreatePlanFile(file); }), "The plan file " + file.string() + " already exists: it is left as it is");
    WriteBytes(dir / "notes.txt", "mine");
    // A non-plan file in the way is refused too, and its bytes stay as they were written.
    EXPECT_NE(ErrorOf([&] { CreatePlanFile(dir / "notes.txt"); }), "no error");
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "mine");
    EXPECT_EQ(ReadBytes(file), made);
    // Only LogPlan.mdb and notes.txt remain, so the refused creates left no temporary files
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // no leftovers
    const std::string nowhere = (dir / "none" / "LogPlan.mdb").string();
    EXPECT_EQ(ErrorOf([&] { CreatePlanFile(nowhere); }),
              "Cannot make the plan file " + nowhere + ": the folder " + (dir / "none").string() + " does not exist");
    // A file where the folder should be.
    const std::string inFile = (dir / "notes.txt" / "LogPlan.mdb").string();
    // rfind at position 0 checks that the message starts with this prefix. The reason after it
    // comes from the system and is not compared.
    EXPECT_EQ(ErrorOf([&] { CreatePlanFile(inFile); }).rfind("Cannot make the plan file " + inFile + ": ", 0), 0u);
}

TEST(PlanFile, CsvRowsAreReadInFileOrderWithQuotesAndColours) {
    // Covers a CRLF line end, a quoted field holding a comma, doubled quotes inside a quoted
    // field, a lowercase colour, and trailing blank lines that add no rows.
    const std::vector<TPlanEntry> rows = ParsePlanCsv(
        Header + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,10.5,0,00:55:10,650,#FF8000,\"easy, then fast\"\r\n"
                 "\"Ride \"\"long\"\"\",2011/07/16 10:00:00,2011/07/16 12:00:00,3,40,1,01:50:00,800,#00ff00,\n\n",
        "plan.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Subject, "Run");
    EXPECT_EQ(rows[0].StartTime, At(2011, 7, 17, 7));
    EXPECT_EQ(rows[0].MoveTime, EncodeTime(0, 55, 10));
    // #FF8000 is red FF, green 80 and blue 00, so in 0x00BBGGRR order it becomes 0x0080FF.
    EXPECT_EQ(rows[0].Color, 0x0080FFu);  // stored as 0x00BBGGRR
    EXPECT_EQ(rows[0].Notes, "easy, then fast");
    EXPECT_EQ(rows[1].Subject, "Ride \"long\"");
    EXPECT_EQ(rows[1].Mode, 3);
    EXPECT_EQ(rows[1].MUnit, 1);
    // Lowercase hex is accepted on reading and comes back in uppercase.
    EXPECT_EQ(HtmlColor(rows[1].Color), "#00FF00");
}

TEST(PlanFile, ABadRowNamesItsLine) {
    const std::string good = "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,10.5,0,00:55:10,650,#FF8000,\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {"SUBJECT,STARTTIME\n", "p.csv, line 1: the header must read " + Header.substr(0, Header.size() - 1)},
        {Header + good + "Run,2011/07/17 07:00,2011/07/17 08:00:00,2,1,0,00:55:10,650,#FF8000,\n",
         "p.csv, line 3: STARTTIME '2011/07/17 07:00' is not YYYY/MM/DD HH:MM:SS"},
        {Header + good + "Run,2011/07/17 09:00:00,2011/07/17 08:00:00,2,1,0,00:55:10,650,#FF8000,\n",
         "p.csv, line 3: ENDTIME 2011/07/17 08:00:00 is before STARTTIME 2011/07/17 09:00:00"},
        {Header + "\"a\nb\",2011/07/17 07:00:00,2011/07/17 08:00:00,9,1,0,00:55:10,650,#FF8000,\n",
         "p.csv, line 2: MODE '9' is not 0 to 4 (2 jogging, 3 biking, 4 swimming)"},
        {Header + "\"a\nb\"\n" + good + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,x,0,00:55:10,650,#FF8000,\n",
         "p.csv, line 2: expected 10 fields, found 1"},
        {Header + good + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,0:55:10,650,#FF8000,\n",
         "p.csv, line 3: MOVE_TIME '0:55:10' is not HH:MM:SS"},
        {Header + good + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:55:10,650,red,\n",
         "p.csv, line 3: COLOR 'red' is not #RRGGBB"},
        {Header + good + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:55:10,650,#FF8000,\"open\n",
         "p.csv, line 3: a quoted field is not closed"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { ParsePlanCsv(c.text, "p.csv"); }), c.message);
}

TEST(PlanFile, AFieldQuotedInAMessageIsShownPrintableAndShort) {
    // Each field goes into STARTTIME, which the reader quotes back when it cannot parse it.
    const std::string before = Header + "Run,";
    const std::string after = ",2011/07/17 08:00:00,2,1,0,00:55:10,650,#FF8000,\n";
    const struct {
        std::string field, shown;
    } cases[] = {
        // Escapes that would retitle and clear the terminal.
        {"\x1b]0;PWN\x07\x1b[2J", "\\x1B]0;PWN\\x07\\x1B[2J"},
        // A NUL no longer cuts the message short.
        {std::string("2011\0/07", 8), "2011\\x00/07"},
        // Ten megabytes: the first 40 characters.
        {std::string(10 << 20, '7'), std::string(40, '7') + "..."},
    };
    // The control bytes and the NUL appear as \xHH with uppercase hex. A field longer than 40
    // characters is cut to 40 and followed by "...". Here 10 << 20 is 10,485,760 characters.
    for (const auto& c : cases) {
        const std::string message = ErrorOf([&] { ParsePlanCsv(before + c.field + after, "p.csv"); });
        EXPECT_EQ(message, "p.csv, line 2: STARTTIME '" + c.shown + "' is not YYYY/MM/DD HH:MM:SS");
    }
    // Every field the reader quotes takes the same rule.
    EXPECT_EQ(ErrorOf([] {
                  // The literal is split after \x9b so that "31" is not read as more hex digits of
                  // the same escape. Byte 0x9B, above the ASCII range, is escaped too.
                  ParsePlanCsv(Header + "Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:55:10,650,\x9b" "31m,\n",
                               "p.csv");
              }),
              "p.csv, line 2: COLOR '\\x9B31m' is not #RRGGBB");
}

TEST(PlanFile, ImportRefusesAReadOnlyPlanFileAsTheExportsDo) {
    TPlanFolder plan;
    TTempDir dir;
    WriteBytes(dir / "good.csv", Header + "A,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n");
    ::chmod(plan.File().c_str(), 0444);
    const std::string before = ReadBytes(plan.File());
    // The import is refused with the system's reason, and the plan file bytes stay the same.
    EXPECT_EQ(ErrorOf([&] { ImportPlanCsv(plan.File(), dir / "good.csv"); }),
              "Cannot write the plan file " + plan.File().string() + ": Permission denied");
    EXPECT_EQ(ReadBytes(plan.File()), before);
    // The same rule as a file the exports replace.
    WriteBytes(dir / "locked.gpx", "mine");
    ::chmod((dir / "locked.gpx").c_str(), 0444);
    // WriteFileAtomically gives the same form of message: the caller's prefix, a colon, then the
    // system's reason.
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(dir / "locked.gpx", "new", "Cannot write " + (dir / "locked.gpx").string()); }),
              "Cannot write " + (dir / "locked.gpx").string() + ": Permission denied");
    // Writable again: the import goes in.
    ::chmod(plan.File().c_str(), 0644);
    // The return value is the number of rows imported.
    EXPECT_EQ(ImportPlanCsv(plan.File(), dir / "good.csv"), 1u);
}

TEST(PlanFile, ImportAfterAStoppedImportStartsFromTheFileAsItWas) {
    TTempDir dir;
    // Leaves 3000 rows with 200-character subjects half written over a plan holding only "kept",
    // with the journal beside the file.
    MakeStoppedImport(dir.Path(), {Entry("kept", At(2011, 7, 17, 8), At(2011, 7, 17, 9), 2, 3, 250)}, 3000);
    WriteBytes(dir / "good.csv", Header + "A,2011/07/18 07:00:00,2011/07/18 08:00:00,2,1,0,00:10:00,10,#000000,\n");
    // The result holds "kept" then "A" and none of the 3000 half-written rows. The import
    // therefore starts from the file as it was before the stopped write.
    EXPECT_EQ(ImportPlanCsv(dir / PlanFileName, dir / "good.csv"), 1u);
    TdmSta dm(dir.Path());
    dm.OpenLogPlan();
    ASSERT_EQ(dm.tblLogPlan().size(), 2u);
    EXPECT_EQ(dm.tblLogPlan()[0].Subject, "kept");
    EXPECT_EQ(dm.tblLogPlan()[1].Subject, "A");
}

TEST(PlanFile, ImportIsAllOrNothing) {
    TPlanFolder plan;
    TTempDir dir;
    WriteBytes(dir / "good.csv", Header + "A,2011/07/17 07:00:00,2011/07/17 08:00:00,2,1,0,00:10:00,10,#000000,\n"
                                          "B,2011/07/16 07:00:00,2011/07/16 08:00:00,3,2,0,00:20:00,20,#000000,\n");
    WriteBytes(dir / "bad.csv", Header + "C,2011/07/18 07:00:00,2011/07/18 08:00:00,2,1,0,00:10:00,10,#000000,\n"
                                         "D,2011/07/18 07:00:00,2011/07/18 08:00:00,2,1,0,00:10:00,10,#00000,\n");
    EXPECT_EQ(ImportPlanCsv(plan.File(), dir / "good.csv"), 2u);
    const std::string before = ReadBytes(plan.File());
    EXPECT_EQ(ErrorOf([&] { ImportPlanCsv(plan.File(), dir / "bad.csv"); }),
              (dir / "bad.csv").string() + ", line 3: COLOR '#00000' is not #RRGGBB");
    EXPECT_EQ(ReadBytes(plan.File()), before);
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    ASSERT_EQ(dm.tblLogPlan().size(), 2u);
    EXPECT_EQ(dm.tblLogPlan()[0].Subject, "A");  // file order, not time order
    EXPECT_EQ(dm.tblLogPlan()[1].Subject, "B");
    dm.CloseLogPlan();
    const std::string missing = (dir / "none.mdb").string();
    // A missing plan file is not created by the import, and the message says how to make one.
    EXPECT_EQ(ErrorOf([&] { ImportPlanCsv(dir / "none.mdb", dir / "good.csv"); }),
              "The plan file " + missing + " does not exist: make one with: trelvix-tool plan init " + missing);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mdb"));
}

}  // namespace
}  // namespace trelvix::test
