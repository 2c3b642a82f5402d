/*
 * Helpers for the halvo tests: scratch folders that delete themselves, gpsbabel run through the
 * shell with its unicsv output parsed into TRefPoint values, logger records converted to the same
 * type, byte-exact file reads and writes, an order-independent comparison of point lists, and
 * synthetic records for the dump writer. GpsbabelTrack parses each row with SplitCsv and UtcOf and
 * uses its own TScratchDir for output, error text and gpsbabel's TMPDIR, all removed when it
 * returns.
 */
#include "tests/halvo/HalvoTestSupport.h"

#include "halvo/log/MtkLogFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace trelvix::halvo::test {

TScratchDir::TScratchDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("halvo-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TScratchDir::~TScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// TRELVIX_GPSBABEL is a path fixed at build time; a value containing NOTFOUND means gpsbabel was
// not found.
bool GpsbabelAvailable() { return std::string(TRELVIX_GPSBABEL).find("NOTFOUND") == std::string::npos; }

namespace {

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    // Quotes toggle a state and are not kept, so a comma between them stays in the field, and CR
    // is dropped: a,"b,c" followed by CR gives a and b,c. The last field is always pushed, so an
    // empty line gives one empty field.
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') cur.push_back(c);
    }
    out.push_back(cur);
    return out;
}

int64_t UtcOf(const std::string& date, const std::string& time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    std::sscanf(date.c_str(), "%d/%d/%d", &y, &mo, &d);
    std::sscanf(time.c_str(), "%d:%d:%lf", &h, &mi, &s);
    // days from civil
    y -= mo <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + h * 3600 + mi * 60 + static_cast<int64_t>(s);
}

}  // namespace

std::vector<TRefPoint> GpsbabelTrack(const std::string& inputArgs, std::string* waypointsOut) {
    TScratchDir tmp;
    const std::string tracks = (tmp / "tracks.csv").string();
    const std::string waypoints = (tmp / "waypoints.csv").string();
    // Paths are single-quoted for the shell. -t asks for tracks only, and stderr goes to a file
    // that is printed when the exit code is not zero.
    const std::string cmd = "TMPDIR='" + tmp.Path().string() + "' '" TRELVIX_GPSBABEL "' -t " + inputArgs +
                            " -o unicsv,utc=0 -F '" + tracks + "' 2>'" + (tmp / "err").string() + "'";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(0, rc) << cmd << "\n" << ReadText(tmp / "err");
    if (waypointsOut) {
        // Waypoints need a second run with -w, and its exit code is not checked.
        const std::string wcmd = "TMPDIR='" + tmp.Path().string() + "' '" TRELVIX_GPSBABEL "' -w " + inputArgs +
                                 " -o unicsv,utc=0 -F '" + waypoints + "' 2>/dev/null";
        std::system(wcmd.c_str());
        *waypointsOut = ReadText(waypoints);
    }
    std::istringstream in(ReadText(tracks));
    std::string line;
    std::vector<TRefPoint> points;
    // An empty output gives no points, also after a failed run, because EXPECT_EQ does not return.
    if (!std::getline(in, line)) return points;
    const std::vector<std::string> head = SplitCsv(line);
    // Columns are found by their header names, so their order does not matter. -1 marks an absent
    // column; only height and speed are allowed to be absent or empty.
    auto col = [&](const char* name) {
        const auto it = std::find(head.begin(), head.end(), name);
        return it == head.end() ? -1 : static_cast<int>(it - head.begin());
    };
    const int lat = col("Latitude"), lon = col("Longitude"), alt = col("Altitude"), spd = col("Speed"),
              date = col("Date"), time = col("Time");
    while (std::getline(in, line)) {
        const std::vector<std::string> v = SplitCsv(line);
        TRefPoint p;
        p.Latitude = std::stod(v.at(lat));
        p.Longitude = std::stod(v.at(lon));
        p.Utc = UtcOf(v.at(date), v.at(time));
        if (alt >= 0 && !v.at(alt).empty()) {
            p.HasHeight = true;
            p.Height = std::stod(v.at(alt));
        }
        if (spd >= 0 && !v.at(spd).empty()) {
            p.HasSpeed = true;
            // For example, 2.92 m/s becomes 10.512 km/h.
            p.Speed = std::stod(v.at(spd)) * 3.6;  // unicsv speeds are m/s
        }
        points.push_back(p);
    }
    return points;
}

std::vector<TRefPoint> RefPoints(const std::vector<TMtkRecord>& records) {
    std::vector<TRefPoint> out;
    for (const TMtkRecord& r : records) {
        TRefPoint p;
        p.Utc = r.Utc;
        p.Latitude = r.Latitude;
        p.Longitude = r.Longitude;
        p.HasHeight = r.HasHeight;
        p.Height = r.Height;
        p.HasSpeed = r.HasSpeed;
        p.Speed = r.Speed;
        out.push_back(p);
    }
    return out;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::filesystem::path& file) {
    // Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExpectSamePoints(std::vector<TRefPoint> ours, std::vector<TRefPoint> theirs) {
    ASSERT_EQ(ours.size(), theirs.size());
    // Both lists are ordered by time and then by latitude, so points are paired whatever order
    // each side produced them in.
    std::stable_sort(ours.begin(), ours.end());
    std::stable_sort(theirs.begin(), theirs.end());
    for (size_t i = 0; i < ours.size(); ++i) {
        const TRefPoint &a = ours[i], &b = theirs[i];
        ASSERT_EQ(a.Utc, b.Utc) << "point " << i;
        ASSERT_NEAR(a.Latitude, b.Latitude, 6e-7) << "point " << i;
        ASSERT_NEAR(a.Longitude, b.Longitude, 6e-7) << "point " << i;
        ASSERT_EQ(a.HasHeight, b.HasHeight) << "point " << i;
        if (a.HasHeight) {
            ASSERT_NEAR(a.Height, b.Height, 0.01) << "point " << i;
        }
        ASSERT_EQ(a.HasSpeed, b.HasSpeed) << "point " << i;
        if (a.HasSpeed) {
            ASSERT_NEAR(a.Speed, b.Speed, 0.02) << "point " << i;
        }
    }
}

void AddTestRecords(TMtkDumpWriter& writer, int count, int64_t start, int from) {
    // Record i is at start + 2i, so a call whose from continues an earlier call's count carries on
    // its times and positions. Heights cycle from 400 to 436 m, speeds from 10.5 to 12.5 km/h in
    // quarter steps, and records 17, 267, 517 and so on carry RcrButton.
    for (int i = from; i < from + count; ++i) {
        TMtkRecord r;
        r.Utc = start + 2 * i;
        r.Latitude = 47.25 + i * 0.00001;
        r.Longitude = 8.5 - i * 0.0000125;
        r.Height = static_cast<float>(400 + i % 37);
        r.Speed = static_cast<float>(10.5 + (i % 9) * 0.25);
        r.Rcr = i % 250 == 17 ? RcrButton : 1;
        writer.AddRecord(r);
    }
}

}  // namespace trelvix::halvo::test
