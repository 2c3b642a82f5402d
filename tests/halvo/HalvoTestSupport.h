#pragma once
// Shared by the halvo tests: a scratch folder, running gpsbabel as a black
// box, and reading its unicsv output into comparable points.
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/TMtkDumpWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trelvix::halvo::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// One point as both sides can say it: time in UTC seconds, position, and
// height and speed when present (metres, km/h).
struct TRefPoint {
    int64_t Utc = 0;
    double Latitude = 0, Longitude = 0;
    bool HasHeight = false, HasSpeed = false;
    double Height = 0, Speed = 0;
    bool operator<(const TRefPoint& o) const { return Utc < o.Utc || (Utc == o.Utc && Latitude < o.Latitude); }
};

bool GpsbabelAvailable();
// Runs gpsbabel with `args` (after "gpsbabel -t -w") writing unicsv to
// standard output, with its own TMPDIR; returns the track points it printed,
// waypoints left out. Fails the test on a non-zero exit.
std::vector<TRefPoint> GpsbabelTrack(const std::string& inputArgs, std::string* waypointsOut = nullptr);
std::vector<TRefPoint> RefPoints(const std::vector<TMtkRecord>& records);

// A one-line log for the folder before a download: what must survive one that fails.
inline constexpr const char* OldLog = "2001/01/01 00:00:00,1,E,2,N,3,4,1,1,,,\r\n";

// Writes `count` records a logger makes, one every 2 s from `start`
// (record `from` on), moving along, a button press now and then.
void AddTestRecords(TMtkDumpWriter& writer, int count, int64_t start, int from = 0);

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& file);

// Fails the test with the first difference, within what unicsv prints:
// positions to 6e-7 degrees (six decimals), heights to 0.01 m, speeds to
// 0.02 km/h (metres per second with two decimals).
void ExpectSamePoints(std::vector<TRefPoint> ours, std::vector<TRefPoint> theirs);

}  // namespace trelvix::halvo::test
