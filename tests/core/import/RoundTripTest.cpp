// Our own exports opened again: every GPX, NMEA and CSV export of a few logs
// gives back the points it was written from (time, position to the written
// precision, altitude, speed), the CSV whatever the time-zone and unit settings, in
// the journeys the format can carry; our KML export, a path without times,
// is refused with the reason.
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportFormat.h"
#include "core/export/ExportToFile.h"

#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trelvix {
namespace {

using test::TTempDir;

struct TView {
    const char* Log;
    TFilterLevel Level;
    int32_t Mode = 0, Journey = 0;
};

// Journeys of several modes, hours apart; a landmark view; both hemispheres
// of both axes, an empty altitude, speeds of three decimals, a photo.
const TView Views[] = {
    {"track/journeys.nav", LevelAllModes},
    {"track/mixed.nav", LevelAllModes},
    {"track/mixed.nav", LevelLandmarks},
    {"track/mixed.nav", LevelJourney, 4, 1},
    {"export/view.nav", LevelAllModes},
    {"ui/journeys.nav", LevelAllModes},
    {"ui/sample-trips.nav", LevelAllModes},
};

double Signed(double magnitude, char letter, char negative) { return letter == negative ? -magnitude : magnitude; }

// Opened as the window opens a log, then filtered to the view.
void OpenView(TdmVelmora& dm, const TTempDir& dir, const TView& v) {
    test::WriteBytes(dir / "log.nav", test::TestData(v.Log));
    dm.LoadNav(dir / "log.nav");
    dm.Filter.Level = v.Level;
    dm.Filter.Mode = v.Mode;
    dm.Filter.Journey = v.Journey;
    dm.LogFiltering();
}

TEST(RoundTrip, OurGpxNmeaAndCsvExportsOpenAsThePointsTheyWereWrittenFrom) {
    const struct {
        int32_t Format;
        double Degrees;  // the position's written precision
    } formats[] = {
        {ExportGpx, 0},
        {ExportCsv, 0},
        {ExportNmea, 0.5e-6 / 60 + 1e-12},  // minutes to six decimals
    };
    for (const TView& v : Views) {
        for (const auto& f : formats) {
            const std::string name = std::string(v.Log) + " level " + std::to_string(v.Level) + " as " +
                                     std::string(ExportExtension(f.Format));
            TTempDir dir;
            TdmVelmora dm;
            OpenView(dm, dir, v);
            ASSERT_GT(dm.CDSVelmora.ViewCount(), 0u) << name;
            ExportViewToFile(dm, f.Format, dir / "export", "export", false);

            // GPX and NMEA carry UTC and their own units, read back in the log's
            // zone and unit; our CSV keeps the log's values in any zone and unit.
            TImportedTrack track =
                test::ImportFile(dir / "export", f.Format == ExportCsv ? test::Options(8, 1) : test::Options(0, 0));
            EXPECT_TRUE(track.Warnings.empty()) << name << ": " << track.Warnings.front();
            TTrackTable read;
            read.Open(std::move(track.Rows));
            const TTrackTable& view = dm.CDSVelmora;
            ASSERT_EQ(read.RowCount(), view.ViewCount()) << name;
            for (size_t i = 0; i < view.ViewCount(); ++i) {
                const TTrackPoint& a = view.Row(i);
                const TTrackPoint& b = read.OrderedRow(i);
                const std::string at = name + ", point " + std::to_string(i);
                EXPECT_EQ(b.GPS_DATETIME, a.GPS_DATETIME) << at;
                EXPECT_NEAR(Signed(b.LATITUDE, b.NS, 'S'), Signed(a.LATITUDE, a.NS, 'S'), f.Degrees) << at;
                EXPECT_NEAR(Signed(b.LONGITUDE, b.EW, 'W'), Signed(a.LONGITUDE, a.EW, 'W'), f.Degrees) << at;
                EXPECT_EQ(b.IsNull(TField::ALTITUDE), a.IsNull(TField::ALTITUDE)) << at;
                if (!a.IsNull(TField::ALTITUDE)) {
                    EXPECT_EQ(b.ALTITUDE, a.ALTITUDE) << at;
                }
                // A GPX speed comes back in metres a second, read to two decimals
                // of the log's unit as any GPX is.
                if (f.Format == ExportGpx) EXPECT_NEAR(b.SPEED, a.SPEED, 0.005 + 1e-9) << at;
                else EXPECT_EQ(b.SPEED, a.SPEED) << at;
                EXPECT_EQ(b.MODE, 1) << at;  // the files carry no modes
                // Journeys: one a file for GPX (one segment) and CSV; NMEA begins one
                // after every gap of over 30 minutes.
                const bool gap = i > 0 && std::llround((a.GPS_DATETIME - view.Row(i - 1).GPS_DATETIME) * 86400) > 1800;
                const int32_t before = i > 0 ? read.OrderedRow(i - 1).JOURNEY_INDEX : 1;
                EXPECT_EQ(b.JOURNEY_INDEX, f.Format == ExportNmea && gap ? before + 1 : before) << at;
            }
        }
    }
}

// Where the journeys lie hours apart, our NMEA gives them back as they were.
TEST(RoundTrip, NmeaJourneysAreTheLogsOwn) {
    TTempDir dir;
    TdmVelmora dm;
    OpenView(dm, dir, {"track/journeys.nav", LevelAllModes});
    ExportViewToFile(dm, ExportNmea, dir / "export.nmea", "export", false);
    TTrackTable read;
    read.Open(test::ImportFile(dir / "export.nmea").Rows);
    std::vector<std::pair<int32_t, int32_t>> pairs;  // (the log's journey, the file's)
    for (size_t i = 0; i < read.RowCount(); ++i)
        pairs.emplace_back(dm.CDSVelmora.Row(i).JOURNEY_INDEX, read.OrderedRow(i).JOURNEY_INDEX);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 1}, {2, 2}, {2, 2}, {12, 3}, {12, 3}}));
}

TEST(RoundTrip, OurKmlExportHoldsNoTimesAndIsRefusedSayingSo) {
    for (const TView& v : Views) {
        TTempDir dir;
        TdmVelmora dm;
        OpenView(dm, dir, v);
        ExportViewToFile(dm, ExportKml, dir / "export.kml", "export", false);
        const size_t points = dm.CDSVelmora.ViewCount();
        try {
            test::ImportFile(dir / "export.kml");
            ADD_FAILURE() << v.Log << ": a KML path without times opened";
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(e.FullMessage(), (dir / "export.kml").string() +
                                           ": no track points with a time and a position: " + std::to_string(points) +
                                           " skipped: " + std::to_string(points) + " LineString point" +
                                           (points == 1 ? "" : "s") + " without a time (" +
                                           (points == 1 ? "line 20" : "first at line 20") +
                                           "); a log needs times (a KML gx:Track carries them)")
                << v.Log;
        }
    }
}

}  // namespace
}  // namespace trelvix
