// Real readers read what we write: gpsbabel reads our GPX, KML and NMEA files
// back to the same points, and xmllint finds the XML well formed. Both run as
// programs; a missing one fails the test (scripts/install-deps.sh installs them).
#include "core/export/ExportToFile.h"
#include "core/export/ExportFormat.h"

#include "tests/core/export/ExportFiles.h"
#include "core/track/TNavFile.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunProgram;
using test::TTempDir;

// All four hemispheres, a negative altitude, a day change, six decimals.
const std::vector<std::string> Points = {
    "2008/05/12 23:59:58,120.312342,E,22.618843,N,35,12.6,1,1,,,",
    "2008/05/12 23:59:59,0.127758,W,51.507351,N,-12,5,1,1,,,",
    "2008/05/13 00:00:00,58.381631,W,34.603684,S,25,0,1,1,,,",
    "2008/05/13 00:00:07,151.209295,E,33.868820,S,3,100,1,1,,,",
};

// One row as gpsbabel's unicsv prints it: signed degrees to 6 places,
// altitude to 1, date and time; "-" where a column is not compared.
struct TRow {
    std::string Latitude, Longitude, Altitude, Date, Time;
    bool operator==(const TRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TRow& r) {
    return os << r.Latitude << ' ' << r.Longitude << ' ' << r.Altitude << ' ' << r.Date << ' ' << r.Time;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::vector<TRow> ExpectedRows(bool altitude, bool time) {
    std::vector<TRow> rows;
    for (const std::string& line : Points) {
        const TTrackPoint p = TNavFile::ParseLine(line);
        const std::string when = FormatLogDateTime(p.GPS_DATETIME);
        rows.push_back({Fixed(p.NS == 'S' ? -p.LATITUDE : p.LATITUDE, 6),
                        Fixed(p.EW == 'W' ? -p.LONGITUDE : p.LONGITUDE, 6),
                        altitude ? Fixed(p.ALTITUDE, 1) : "-", time ? when.substr(0, 10) : "-",
                        time ? when.substr(11) : "-"});
    }
    return rows;
}

// unicsv quotes a text holding a comma (our GPX description).
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.emplace_back();
        else cells.back().push_back(c);
    }
    return cells;
}

// gpsbabel's tracks of `file` as unicsv rows.
std::vector<TRow> ReadWithGpsbabel(const TTempDir& dir, const std::string& input, const std::filesystem::path& file,
                                   bool altitude, bool time) {
    const auto csv = dir / "read.csv";
    const int status = RunProgram("gpsbabel -t -i " + input + " -f '" + file.string() + "' -o unicsv,utc=0 -F '" +
                           csv.string() + "' 2>'" + (dir / "gpsbabel.err").string() + "'");
    EXPECT_NE(status, 127) << "gpsbabel is not installed: run scripts/install-deps.sh";
    EXPECT_EQ(status, 0) << ReadBytes(dir / "gpsbabel.err");
    std::istringstream in(ReadBytes(csv));
    std::string line;
    std::vector<std::string> header;
    std::vector<TRow> rows;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> cells = SplitCsv(line);
        if (header.empty()) {
            header = cells;
            continue;
        }
        auto cell = [&](const std::string& name, bool wanted) -> std::string {
            if (!wanted) return "-";
            for (size_t i = 0; i < header.size(); ++i)
                if (header[i] == name) return i < cells.size() ? cells[i] : "";
            return "(no " + name + ")";
        };
        rows.push_back({cell("Latitude", true), cell("Longitude", true), cell("Altitude", altitude),
                        cell("Date", time), cell("Time", time)});
    }
    return rows;
}

class ReadBack : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TTrackPoint> rows;
        for (const std::string& line : Points) rows.push_back(TNavFile::ParseLine(line));
        dm_.CDSVelmora.Open(std::move(rows));
        dm_.Settings.RecordInterval = 1;
    }
    std::filesystem::path Export(TExportFormat format) {
        ExportToFile(dm_, format, (dir_ / "track").string());
        return (dir_ / "track").string() + std::string(ExportExtension(format));
    }
    TTempDir dir_;
    TdmVelmora dm_;
};

TEST_F(ReadBack, GpsbabelReadsOurGpxPointsAndTimes) {
    EXPECT_EQ(ReadWithGpsbabel(dir_, "gpx", Export(ExportGpx), true, true), ExpectedRows(true, true));
}

TEST_F(ReadBack, GpsbabelReadsOurKmlPath) {
    EXPECT_EQ(ReadWithGpsbabel(dir_, "kml", Export(ExportKml), true, false), ExpectedRows(true, false));
}

TEST_F(ReadBack, GpsbabelReadsOurNmeaSentences) {
    const auto file = Export(ExportNmea);
    // gpsbabel merges an RMC into the GGA before it (it expects GGA first
    // within a second), so each kind of sentence is read on its own: RMC
    // with its date, GGA (no date of its own) with its altitude.
    EXPECT_EQ(ReadWithGpsbabel(dir_, "nmea,gpgga=0", file, false, true), ExpectedRows(false, true));
    std::vector<TRow> gga = ReadWithGpsbabel(dir_, "nmea,gprmc=0,date=20080512", file, true, true);
    std::vector<TRow> expected = ExpectedRows(true, true);
    EXPECT_EQ(gga, expected);
}

TEST_F(ReadBack, XmllintFindsOurXmlWellFormed) {
    for (TExportFormat format : {ExportGpx, ExportKml}) {
        const auto file = Export(format);
        const auto errors = dir_ / "xmllint.err";
        const int status = RunProgram("xmllint --noout '" + file.string() + "' 2>'" + errors.string() + "'");
        EXPECT_NE(status, 127) << "xmllint is not installed: run scripts/install-deps.sh";
        EXPECT_EQ(status, 0) << ReadBytes(errors);
        EXPECT_EQ(ReadBytes(errors), "");
    }
}

}  // namespace
}  // namespace trelvix
