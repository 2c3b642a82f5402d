// trelvix-tool export, run as a program: the same bytes the export driver
// writes, into exactly the file named, with the exit statuses of the tool.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunTool;
using test::TTempDir;

const std::string Log = test::DataPath("export/view.nav");

std::string Expected(const std::string& name) { return test::TestData("export/" + name); }

int Export(const std::vector<std::string>& options, const std::filesystem::path& out) {
    std::vector<std::string> args{"export"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-o", out.string(), Log});
    return RunTool(args).status;
}

TEST(ToolExport, WritesExactlyTheFileNamed) {
    TTempDir dir;
    const std::pair<const char*, const char*> formats[] = {
        {"nav", "view.nav"}, {"csv", "view.csv"}, {"gpx", "view.gpx"}, {"nmea", "view.nmea"},
    };
    for (const auto& [format, expected] : formats) {
        const auto out = dir / (std::string("out.") + format);
        ASSERT_EQ(Export({"--format", format}, out), 0);
        EXPECT_EQ(ReadBytes(out), Expected(expected)) << format;
    }
    // No extension is added, and the KML document is named without ".kml".
    ASSERT_EQ(Export({"--format", "gpx"}, dir / "track"), 0);
    EXPECT_EQ(ReadBytes(dir / "track"), Expected("view.gpx"));
    ASSERT_EQ(Export({"--format", "kml"}, dir / "trip.kml"), 0);
    std::string kml = Expected("view.kml");
    kml.replace(kml.find("@NAME@"), 6, (dir / "trip").string());
    EXPECT_EQ(ReadBytes(dir / "trip.kml"), kml);
    // Beside the NAV file, the offsets its times were written with.
    EXPECT_EQ(ReadBytes(dir / "out.nav.zone"),
              "# The UTC offset (local time minus UTC) each journey of the log beside was written with.\r\n"
              "zone=+00:00\r\n1=+00:00\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);
}

TEST(ToolExport, IntervalAndSelection) {
    TTempDir dir;
    const auto out = dir / "out.csv";
    // Interval 3 keeps all three: the first, the photograph at 2 and the third.
    ASSERT_EQ(Export({"--format", "csv", "--interval", "3"}, out), 0);
    EXPECT_EQ(ReadBytes(out), Expected("view.csv"));
    // Within the range the second point is neither first, third nor a photograph.
    ASSERT_EQ(Export({"--format", "csv", "--interval", "3", "--from", "2008/05/12 14:30:06", "--to",
                      "2008/05/12 14:30:07"}, out), 0);
    EXPECT_EQ(ReadBytes(out), "2008/05/12 14:30:06,1E-6,W,22.5,S,,0\r\n");
}

TEST(ToolExport, WrongArgumentsAndFailures) {
    TTempDir dir;
    const std::string out = (dir / "x").string();
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"export", "-o", out, Log}, 2},                                          // no format
        {{"export", "--format", "shp", "-o", out, Log}, 2},                       // unknown format
        {{"export", "--format", "gpx", Log}, 2},                                  // no -o
        {{"export", "--format", "gpx", "-o", out, "--interval", "x", Log}, 2},    // not a number
        {{"export", "--format", "gpx", "-o", out}, 2},                            // no LOG
        {{"export", "--format", "gpx", "-o", out, (dir / "missing.nav").string()}, 1},
    };
    for (const auto& [args, status] : cases) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, status) << args.back();
        EXPECT_FALSE(run.err.empty()) << args.back();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    const auto unwritable = dir / "no folder" / "x.gpx";
    const auto run = RunTool({"export", "--format", "gpx", "-o", unwritable.string(), Log});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "trelvix-tool: Cannot create file \"" + unwritable.string() + "\": No such file or directory\n");
}

}  // namespace
}  // namespace trelvix
