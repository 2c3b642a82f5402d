// trelvix-tool export, run as a program: the same bytes the export driver
// writes, into exactly the file named, with the exit statuses of the tool.
#include "../core/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::TTempDir;

const std::string Log = std::string(TRELVIX_TEST_DATA) + "/export/view.nav";

std::string Expected(const std::string& name) { return test::TestData("export/" + name); }

struct TRun {
    int Status;
    std::string Errors;
};

TRun Tool(const TTempDir& dir, const std::string& arguments) {
    const std::string errors = (dir / "stderr").string();
    const std::string command = std::string("'") + TRELVIX_TOOL + "' " + arguments + " 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    TRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(errors)};
    std::filesystem::remove(errors);
    return run;
}

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(ToolExport, WritesExactlyTheFileNamed) {
    TTempDir dir;
    const std::pair<const char*, const char*> formats[] = {
        {"nav", "view.nav"}, {"csv", "view.csv"}, {"gpx", "view.gpx"}, {"nmea", "view.nmea"},
    };
    for (const auto& [format, expected] : formats) {
        const auto out = dir / (std::string("out.") + format);
        ASSERT_EQ(Tool(dir, std::string("export --format ") + format + " -o " + Quoted(out) + " " + Log).Status, 0);
        EXPECT_EQ(ReadBytes(out), Expected(expected)) << format;
    }
    // No extension is added, and the KML document is named without ".kml".
    const auto noExtension = dir / "track";
    ASSERT_EQ(Tool(dir, "export --format gpx -o " + Quoted(noExtension) + " " + Log).Status, 0);
    EXPECT_EQ(ReadBytes(noExtension), Expected("view.gpx"));
    ASSERT_EQ(Tool(dir, "export --format kml -o " + Quoted(dir / "trip.kml") + " " + Log).Status, 0);
    std::string kml = Expected("view.kml");
    kml.replace(kml.find("@NAME@"), 6, (dir / "trip").string());
    EXPECT_EQ(ReadBytes(dir / "trip.kml"), kml);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6);
}

TEST(ToolExport, IntervalAndSelection) {
    TTempDir dir;
    const auto out = dir / "out.csv";
    // Interval 3: the first point, the photograph at 2 and the third.
    ASSERT_EQ(Tool(dir, "export --format csv --interval 3 -o " + Quoted(out) + " " + Log).Status, 0);
    EXPECT_EQ(ReadBytes(out), Expected("view.csv"));
    ASSERT_EQ(Tool(dir, "export --format csv --from '2008/05/12 14:30:06' --to '2008/05/12 14:30:07' -o " +
                            Quoted(out) + " " + Log).Status, 0);
    EXPECT_EQ(ReadBytes(out),
              "2008/05/12 14:30:06,1E-6,W,22.5,S,,0\r\n"
              "2008/05/12 14:30:07,120.1,E,0.5,N,-3,1.852\r\n");
}

TEST(ToolExport, WrongArgumentsAndFailures) {
    TTempDir dir;
    const auto out = Quoted(dir / "x");
    const std::pair<std::string, int> cases[] = {
        {"export -o " + out + " " + Log, 2},                             // no format
        {"export --format shp -o " + out + " " + Log, 2},                // unknown format
        {"export --format gpx " + Log, 2},                               // no -o
        {"export --format gpx -o " + out + " --interval x " + Log, 2},   // not a number
        {"export --format gpx -o " + out, 2},                            // no LOG
        {"export --format gpx -o " + out + " " + Quoted(dir / "missing.nav"), 1},
    };
    for (const auto& [arguments, status] : cases) {
        const TRun run = Tool(dir, arguments);
        EXPECT_EQ(run.Status, status) << arguments;
        EXPECT_FALSE(run.Errors.empty()) << arguments;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    const auto unwritable = dir / "no folder" / "x.gpx";
    const TRun run = Tool(dir, "export --format gpx -o " + Quoted(unwritable) + " " + Log);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Errors, "trelvix-tool: Cannot create file \"" + unwritable.string() + "\": No such file or directory\n");
}

}  // namespace
}  // namespace trelvix
