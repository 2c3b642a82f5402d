#include "core/export/ExportToFile.h"
#include "core/export/ExportFormat.h"

#include "tests/core/export/ExportFiles.h"
#include "core/app/TrelvixError.h"
#include "core/track/TNavFile.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace trelvix {
namespace {

using test::Expected;
using test::ReadBytes;
using test::TTempDir;

// The three points behind the view.* files: a western and southern point
// with a longitude of one millionth, an empty altitude and a photograph.
const std::vector<std::string> ViewLines = {
    "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,r1",
    "2008/05/12 14:30:06,1E-6,W,22.5,S,,0,1,1,/home/ann/pics,IMG 1.JPG,",
    "2008/05/12 14:30:07,120.1,E,0.5,N,-3,1.852,1,1,,,",
};

void OpenView(TdmVelmora& dm, const std::vector<std::string>& lines, int32_t interval = 1) {
    std::vector<TTrackPoint> rows;
    for (const std::string& line : lines) rows.push_back(TNavFile::ParseLine(line));
    dm.CDSVelmora.Open(std::move(rows));
    dm.Settings.RecordInterval = interval;
}

// Points one second apart; `photo` gives the FILENAME at a 1-based position.
std::vector<std::string> Journey(int count, int photoAt = 0, const std::string& photo = "") {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
        const std::string second = (n < 10 ? "0" : "") + std::to_string(n);
        lines.push_back("2008/05/12 14:30:" + second + "," + std::to_string(100 + n) + ".5,E,22.5,N," +
                        std::to_string(n) + ",10,1,1,/p," + (n == photoAt ? photo : "") + ",");
    }
    return lines;
}

std::string Lines(const std::vector<std::string>& all, const std::vector<int>& positions) {
    std::string text;
    for (int n : positions) text += all[n - 1] + "\r\n";
    return text;
}

TEST(ExportToFile, WritesEachFormatWithItsExtension) {
    const std::pair<TExportFormat, const char*> formats[] = {
        {ExportNav, "view.nav"}, {ExportCsv, "view.csv"}, {ExportGpx, "view.gpx"},
        {ExportNmea, "view.nmea"}, {ExportKml, "view.kml"},
    };
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, ViewLines);
    const std::string base = (dir / "view").string();
    for (const auto& [format, file] : formats) {
        ExportToFile(dm, format, base);
        std::string expected = Expected(file);
        if (format == ExportKml) expected.replace(expected.find("@NAME@"), 6, base);
        EXPECT_EQ(ReadBytes(dir / file), expected) << file;
    }
}

TEST(ExportToFile, KeepsFirstEveryIntervalPhotosAndForKmlTheLast) {
    struct TCase {
        const char* What;
        std::vector<std::string> View;
        int32_t Interval;
        std::vector<int> Kept;
    };
    const TCase cases[] = {
        {"interval 10 over 25", Journey(25), 10, {1, 10, 20}},
        {"a name of blanks is no photograph", Journey(25, 7, " \t "), 10, {1, 10, 20}},
        {"a photograph is kept", Journey(25, 7, "IMG 7.JPG"), 10, {1, 7, 10, 20}},
        {"interval 1 keeps all", Journey(3), 1, {1, 2, 3}},
        {"interval 0 counts as 1", Journey(3), 0, {1, 2, 3}},
        {"a negative interval counts as 1", Journey(3), -4, {1, 2, 3}},
        {"one point", Journey(1), 10, {1}},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        TdmVelmora dm;
        OpenView(dm, c.View, c.Interval);
        ExportToFile(dm, ExportNav, (dir / "keep").string());
        EXPECT_EQ(ReadBytes(dir / "keep.nav"), Lines(c.View, c.Kept)) << c.What;
    }
}

TEST(ExportToFile, KmlAlsoKeepsTheLastPoint) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, Journey(25), 10);
    ExportToFile(dm, ExportKml, (dir / "keep").string());
    const std::string kml = ReadBytes(dir / "keep.kml");
    EXPECT_NE(kml.find("<coordinates>101.5,22.5,1\r110.5,22.5,10\r120.5,22.5,20\r125.5,22.5,25\r</coordinates>"),
              std::string::npos);
}

TEST(ExportToFile, TheExtensionIsAppendedWithoutATest) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, ViewLines);
    ExportToFile(dm, ExportGpx, (dir / "tour.gpx").string());
    EXPECT_EQ(ReadBytes(dir / "tour.gpx.gpx"), Expected("view.gpx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tour.gpx"));
}

TEST(ExportToFile, AnotherFormatNumberWritesNothing) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, ViewLines);
    ExportToFile(dm, 6, (dir / "x").string());
    ExportToFile(dm, 0, (dir / "x").string());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ExportToFile, AKmlDocumentNameKeeps255Characters) {
    TTempDir dir;
    std::filesystem::path folder = dir.Path();
    for (int i = 0; i < 3; ++i) folder /= std::string(100, static_cast<char>('a' + i));
    std::filesystem::create_directories(folder);
    const std::string base = (folder / "trip").string();
    ASSERT_GT(base.size(), 255u);
    TdmVelmora dm;
    OpenView(dm, ViewLines);
    ExportToFile(dm, ExportKml, base);
    std::string expected = Expected("view.kml");
    expected.replace(expected.find("@NAME@"), 6, base.substr(0, 255));
    EXPECT_EQ(ReadBytes(base + ".kml"), expected);
}

TEST(ExportToFile, TheCurrentRecordAndTheControlsComeBackAlsoAfterAFailure) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, Journey(5));
    dm.CDSVelmora.MoveTo(3);
    ExportToFile(dm, ExportCsv, (dir / "ok").string());
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 3u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());

    const std::filesystem::path failing = dir / "no such folder" / "x";
    try {
        ExportToFile(dm, ExportGpx, failing.string());
        FAIL() << "the export should have failed";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.Kind(), TErrorKind::FileWrite);
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + failing.string() + ".gpx\"");
        EXPECT_FALSE(e.Reason().empty());
    }
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 3u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());
}

TEST(ExportToFile, AFailedWriteLeavesTheOldFile) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, Journey(25));
    test::WriteBytes(dir / "big.nmea", "old");
    {
        test::TFileSizeLimit limit(100);
        EXPECT_THROW(ExportToFile(dm, ExportNmea, (dir / "big").string()), ETrelvixError);
    }
    EXPECT_EQ(ReadBytes(dir / "big.nmea"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ExportToFile, TextsWithCommasOrQuotesAreQuotedSoTheLogReadsThemBack) {
    const std::string line =
        "2008/05/12 14:30:05,120.1,E,22.5,N,1,2,1,1,\"/home/ann/a,b\",\"say \"\"hi\"\".jpg\",\"x,y\"";
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, {line});
    ExportToFile(dm, ExportNav, (dir / "quoted").string());
    EXPECT_EQ(ReadBytes(dir / "quoted.nav"), line + "\r\n");
    const TTrackPoint back = TNavFile::ParseLine(line);
    EXPECT_EQ(back.PATH().View(), "/home/ann/a,b");
    EXPECT_EQ(back.FILENAME().View(), "say \"hi\".jpg");
    EXPECT_EQ(back.RESERVED().View(), "x,y");
}

TEST(ExportToFile, APointOfEmptyFieldsYieldsEmptyTexts) {
    const std::pair<TExportFormat, std::string> formats[] = {
        {ExportNav, ",,,,,,,,,,,\r\n"},
        {ExportCsv, ",,,,,,\r\n"},
        {ExportNmea, "$GPRMC,,A,0,,0,,0,0.000000,,,*08\r\n$GPGGA,,0,,0,,1,00,0.0,,M,0.0,M,,*67\r\n"
                     "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n"},
        {ExportGpx, Expected("empty_point.gpx")},  // GPX has no point without a position: none
        {ExportKml, Expected("empty_point.kml")},
    };
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, {",,,,,,,,,,,"});
    for (const auto& [format, expected] : formats) {
        ExportToFile(dm, format, (dir / "empty").string());
        std::string bytes = ReadBytes((dir / "empty").string() + std::string(ExportExtension(format)));
        if (format == ExportKml) bytes.replace(bytes.find((dir / "empty").string()), (dir / "empty").string().size(), "@NAME@");
        EXPECT_EQ(bytes, expected) << ExportExtension(format);
    }
}

// Enough points for many runs formatted on two cores, with every kind of
// value the writers treat apart: hemispheres, tiny and empty numbers, texts
// to escape or quote, photographs, a null time.
std::vector<std::string> ManyLines() {
    std::vector<std::string> lines;
    for (int n = 0; n < 50000; ++n) {
        const int s = n % 60, m = n / 60 % 60, h = n / 3600;
        char time[32];
        std::snprintf(time, sizeof time, "2008/05/12 %02d:%02d:%02d", h, m, s);
        lines.push_back((n == 7 ? std::string() : std::string(time)) + "," +
                        (n % 13 == 0 ? "1E-6" : std::to_string(120 + n % 7) + "." + std::to_string(n % 1000)) +
                        (n % 5 ? ",E," : ",W,") + std::to_string(n % 90) + ".25" + (n % 3 ? ",N," : ",S,") +
                        (n % 11 ? std::to_string(n % 400 - 20) : "") + "," + std::to_string(n % 37) + ".5,1," +
                        std::to_string(n / 1000) + (n % 997 ? ",,," : ",\"/a&b,c\",<IMG>.JPG,r"));
    }
    return lines;
}

// Runs of the view are thinned and formatted apart, each point judged
// alone: whatever the interval (a run spans more positions at a larger one,
// and too few for two runs leave it to one pass) and whatever the view
// (every row, a few long stretches, rows here and there), the count and the
// bytes are those of one pass.
TEST(ExportToFile, BothCoresWriteTheBytesOfOnePass) {
    const std::vector<std::string> lines = ManyLines();
    struct TCase {
        int32_t Interval;
        int Filter;  // 0 every row, 1 long stretches, 2 rows here and there
    };
    const TCase cases[] = {{1, 0}, {3, 0}, {2, 1}, {1, 2}, {40, 0}, {25000, 0}};
    TTempDir dir;
    for (const TCase& c : cases) {
        TdmVelmora dm;
        OpenView(dm, lines, c.Interval);
        if (c.Filter == 1) dm.CDSVelmora.ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX % 7 != 3; });
        if (c.Filter == 2) dm.CDSVelmora.ApplyFilter([](const TTrackPoint& p) { return p.ALTITUDE % 3 != 0; });
        for (int32_t format : {ExportNav, ExportCsv, ExportGpx, ExportNmea, ExportKml}) {
            const size_t both = ExportViewToFile(dm, format, dir / "both", "doc", true);
            const size_t one = ExportViewToFile(dm, format, dir / "one", "doc", false);
            const std::string bytes = ReadBytes(dir / "both");
            ASSERT_EQ(both, one) << "format " << format << " case " << (&c - cases);
            ASSERT_TRUE(bytes == ReadBytes(dir / "one")) << "format " << format << " case " << (&c - cases);
            if (c.Interval < 10) {
                ASSERT_GT(bytes.size(), 200000u) << format;
            }
        }
    }
}

// A write that fails part way, with runs still being formatted on the other
// core, is reported and leaves the old file and nothing else.
TEST(ExportToFile, BothCoresWritingAFileThatFailsPartWayLeaveTheOldFile) {
    const std::vector<std::string> lines = ManyLines();
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, lines);
    for (int32_t format : {ExportGpx, ExportNmea}) {
        test::WriteBytes(dir / "big", "old");
        {
            test::TFileSizeLimit limit(3 << 20);  // a few runs' text
            EXPECT_THROW(ExportViewToFile(dm, format, dir / "big", "doc", true), ETrelvixError) << format;
        }
        EXPECT_EQ(ReadBytes(dir / "big"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}

// The same points read from a log of megabytes (in blocks, each parsed in
// two halves on two cores, the photographs' texts kept beside the points)
// write the bytes of the points parsed one line at a time, and its own NAV
// export is the log again, byte for byte.
TEST(ExportToFile, ALogReadOnTwoCoresExportsAsItsLinesOneByOne) {
    const std::vector<std::string> lines = ManyLines();
    TTempDir dir;
    TdmVelmora byLine;
    OpenView(byLine, lines);
    ExportViewToFile(byLine, ExportNav, dir / "log.nav", "doc", false);
    const std::string log = ReadBytes(dir / "log.nav");
    ASSERT_GT(log.size(), size_t{2} << 20);  // more than one block of the reading

    TdmVelmora read;
    read.LoadNav(dir / "log.nav");  // every point has mode 1: the view holds them all
    ASSERT_EQ(read.CDSVelmora.ViewCount(), lines.size());
    ExportViewToFile(read, ExportNav, dir / "again.nav", "doc", true);
    EXPECT_TRUE(ReadBytes(dir / "again.nav") == log);
    for (int32_t format : {ExportCsv, ExportGpx}) {
        ExportViewToFile(byLine, format, dir / "one", "doc", false);
        ExportViewToFile(read, format, dir / "both", "doc", true);
        ASSERT_TRUE(ReadBytes(dir / "both") == ReadBytes(dir / "one")) << format;
    }
}

TEST(SafeFileName, ReplacesBlanksColonsAndSlashes) {
    EXPECT_EQ(SafeFileName("2008/05/12 14:30:00"), "2008-05-12-14-30-00");
    EXPECT_EQ(SafeFileName("a\\b.c"), "a\\b.c");
}

}  // namespace
}  // namespace trelvix
