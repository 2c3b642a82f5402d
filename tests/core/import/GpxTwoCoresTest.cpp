// A GPX read in two halves at once gives what one pass gives: the same
// points, journeys, speeds across the seam, order, skips with their lines
// and warnings; where the second half cannot start by itself, one pass reads.
#include "core/import/TXmlTrackReader.h"

#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvix {
namespace {

using test::TTempDir;

// The outcome of one reading, kept so that a one-pass read and a two-half read of the same file
// can be compared field by field; TwoCores stays false for the one-pass read.
struct TRead {
    bool TwoCores = false;
    std::vector<std::string> Lines, Warnings;
    int32_t Journeys = 0;
    bool Sorted = false;
};

// Reads the file into a fresh builder by either path and then finishes it. Only the two-core path
// reports whether the halves were really read apart, so a case that falls back to one pass shows
// up as false here while still giving rows.
TRead Read(const std::filesystem::path& file, bool twoCores, const TImportOptions& options) {
    TTrackBuilder builder(options);
    TRead read;
    if (twoCores) read.TwoCores = ReadXmlTrack(file, builder, 0);
    else ReadXmlTrackOnOneCore(file, builder);
    TImportedTrack track = builder.Finish(file);
    // Warnings, Journeys and Sorted are copied out first because the track is moved into NavLines
    // below, which takes it by value.
    read.Warnings = track.Warnings;
    read.Journeys = track.Journeys;
    read.Sorted = track.Sorted;
    read.Lines = test::NavLines(std::move(track));
    return read;
}

// Points of `count`, a second apart from `start` seconds after 10:00, every
// `every`-th without a speed (then found from the distance).
std::string Points(int count, int start, int every = 3, const char* end = "\n") {
    // Point i lies at second t = start + i past 10:00, so t = 3725 prints as 11:02:05. The hour
    // stays valid only while t is under 14 hours. Latitude rises by 0.0001 and longitude falls by
    // 0.0002 per point, and elevation cycles through 0 to 49. With every = 1, i % 1 is always
    // zero, so no point has a speed.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int t = start + i;
        char point[256];
        std::snprintf(point, sizeof point,
                      "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%d</ele><time>2008-05-12T%02d:%02d:%02dZ</time>%s</trkpt>%s",
                      22.6 + 0.0001 * i, 120.3 - 0.0002 * i, i % 50, 10 + t / 3600, t / 60 % 60, t % 60,
                      i % every ? "<speed>1.5</speed>" : "", end);
        text += point;
    }
    return text;
}

// Each case is written to the same file and read four times: once in one pass and once in halves,
// under each of two option sets. The halved read must report whether it split and must match the
// one pass on rows, warnings, journey count and sort flag.
TEST(GpxTwoCores, TheHalvesGiveWhatOnePassGives) {
    struct TCase {
        const char* Name;
        std::string Gpx;
        bool TwoCores;  // whether the halves can be read apart
    };
    // The header shared by most cases; the CR LF case and the cases that need a declaration at the
    // top build their own.
    const std::string head = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"phone\">\n";
    // A one-point segment at 4000 s, which is 11:06:40. It is used twice, so two segments hold an
    // identical point.
    const std::string lone = "<trkseg>\n" + Points(1, 4000) + "</trkseg>\n";
    // The first six cases are expected to split. The last seven depend on the whole file (a
    // comment hiding points, a break, declarations at the top, odd nesting, another encoding,
    // prefixes) and must fall back to one pass yet give the same result. The 600 spaces in the
    // fuzzer cases pad the lone leading point so that the rest of the file lies well after it.
    const TCase cases[] = {
        {"one long segment", head + "<trk><trkseg>\n" + Points(800, 0) + "</trkseg></trk></gpx>\n", true},
        {"segments, lone points, waypoints on both sides, skips in both halves",
         head + "<wpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:00:30Z</time></wpt>\n<trk>" +
             "<trkseg>\n" + Points(150, 0, 1) + "<trkpt lat=\"1\" lon=\"2\"/>\n</trkseg>" + lone +
             "<trkseg>\n" + Points(300, 5000, 2) + "<trkpt lat=\"x\" lon=\"2\"><time>2008-05-12T12:00:00Z</time></trkpt>\n" +
             Points(300, 6000, 5) + "</trkseg>\n" + lone + "</trk>\n<wpt lat=\"3\" lon=\"4\"><time>2008-05-12T13:00:00Z</time></wpt>\n</gpx>\n",
         true},
        {"a skipped point at the seam, then a new segment (found by the fuzzer)",
         head + "<trk><trkseg>\n" + Points(1, 0) + std::string(600, ' ') + "\n<trkpt lat=\"1\" lon=\"2\"/>" +
             "\n</trkseg><trkseg>\n" + Points(2, 3600) + "</trkseg></trk></gpx>\n",
         true},
        {"points of one second without speeds just past the seam (found by the fuzzer)",
         head + "<trk><trkseg>\n" + Points(1, 0) + std::string(600, ' ') + "\n" +
             "<trkpt lat=\"23.1\" lon=\"120\"><time>2008-05-12T12:00:00Z</time></trkpt>\n" +
             "<trkpt lat=\"23.1\" lon=\"120\"><time>2008-05-12T12:00:00Z</time></trkpt>\n</trkseg></trk></gpx>\n",
         true},
        {"segments out of time order across the halves",
         head + "<trk><trkseg>\n" + Points(400, 9000) + "</trkseg><trkseg>\n" + Points(400, 0) + "</trkseg></trk></gpx>\n",
         true},
        {"our own export, read as stored, CR LF lines and a skip past the middle",
         "<gpx creator=\"Quistar\"><trk><trkseg>\r\n" + Points(400, 0, 7, "\r\n") + Points(200, 500, 7, "\r\n") +
             "<trkpt lat=\"9\" lon=\"9\"/>\r\n" + Points(50, 900, 7, "\r\n") + "</trkseg></trk></gpx>\r\n",
         true},
        {"a track point in a comment past the middle",
         head + "<trk><trkseg>\n" + Points(400, 0) + "<!--\n" + Points(400, 1000) + "-->\n</trkseg></trk></gpx>\n",
         false},
        {"broken in the second half", head + "<trk><trkseg>\n" + Points(600, 0) + "<trkpt lat=\"1\"", false},
        {"an entity declared at the top and used below",
         "<!DOCTYPE gpx [<!ENTITY e \"2008-05-12T11:00:00Z\">]>\n<gpx><trk><trkseg>\n" + Points(400, 0) +
             "<trkpt lat=\"1\" lon=\"2\"><time>&e;</time></trkpt>\n" + Points(400, 7000) + "</trkseg></trk></gpx>\n",
         false},
        {"a segment in another element than a track (found by the fuzzer)",
         head + "<time>\n<trkseg>\n" + Points(400, 0) + "</trkseg>\n<trkseg>\n" + Points(400, 1000) +
             "</trkseg>\n</trk>\n</gpx>\n",
         false},
        {"attribute defaults declared at the top",
         "<!DOCTYPE gpx [<!ATTLIST trkpt lon CDATA \"7\">]>\n<gpx><trk><trkseg>\n" + Points(400, 0) +
             "<trkpt lat=\"1\"><time>2008-05-12T11:00:00Z</time></trkpt>\n" + Points(400, 7000) +
             "</trkseg></trk></gpx>\n",
         false},
        {"declared in another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx><trk><trkseg>\n" +
                                             Points(400, 0) + "<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T11:00:00Z</time>"
                                             "<name>caf\xe9</name></trkpt>\n" + Points(400, 7000) + "</trkseg></trk></gpx>\n",
         false},
        {"prefixed elements", "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:trkseg>\n" +
                                  [] {
                                      // Six hundred points in which every tag name, opening or
                                      // closing, is given the g: prefix.
                                      std::string p = Points(600, 0);
                                      // Inserts "g:" after each "<" or "</". Resuming the search 3
                                      // past the found "<" lands inside or after the inserted
                                      // text, so no tag is prefixed twice. For example, "</ele>"
                                      // at 0 becomes "</g:ele>" and the search resumes at 3, the
                                      // ':'.
                                      for (size_t at = 0; (at = p.find('<', at)) != std::string::npos; at += 3)
                                          p.insert(p[at + 1] == '/' ? at + 2 : at + 1, "g:");
                                      return p;
                                  }() + "</g:trkseg></g:trk></g:gpx>\n",
         false},
    };
    // One temporary folder serves all cases; each case overwrites track.gpx.
    TTempDir dir;
    for (const TCase& c : cases) {
        test::WriteBytes(dir / "track.gpx", c.Gpx);
        // Zone 0 with unit 0, and zone +8 hours with unit 1, so the seam is also checked with
        // times shifted and values converted.
        for (const TImportOptions& options : {test::Options(0, 0), test::Options(8, 1)}) {
            const TRead one = Read(dir / "track.gpx", false, options);
            const TRead two = Read(dir / "track.gpx", true, options);
            // For the cases that cannot be split, this checks that the reader declined to split,
            // while the checks below still demand the one-pass result.
            EXPECT_EQ(two.TwoCores, c.TwoCores) << c.Name;
            EXPECT_EQ(two.Lines, one.Lines) << c.Name;
            EXPECT_EQ(two.Warnings, one.Warnings) << c.Name;
            EXPECT_EQ(two.Journeys, one.Journeys) << c.Name;
            EXPECT_EQ(two.Sorted, one.Sorted) << c.Name;
            // Keeps the comparison from passing on two empty reads: the one pass must yield at
            // least two rows. Even the broken case keeps the points before its break.
            EXPECT_GT(one.Lines.size(), 1u) << c.Name;
        }
    }
}

}  // namespace
}  // namespace trelvix
