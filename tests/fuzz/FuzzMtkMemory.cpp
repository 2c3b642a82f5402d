// A logger memory image as a download hands it over: the parser, the
// conversion to track points (unit and time offset from the image's size)
// and the log file's text, which the log reader must read back point for point.
#include "tests/fuzz/FuzzSupport.h"
#include "core/track/TNavFile.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/MtkTrackPoints.h"

using namespace trelvix;
using namespace trelvix::halvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TMtkParseResult parsed = ParseMtkMemory(data, size);
    for (const TMtkRecord& r : parsed.Records) FUZZ_CHECK(r.Offset < size);

    const TTrackOptions options{static_cast<int>(size % 3), static_cast<double>(size % 27) - 13};
    const std::vector<TTrackPoint> points = MtkTrackPoints(parsed.Records, options);
    FUZZ_CHECK(points.size() == parsed.Records.size());
    const std::string text = NavText(points);

    const std::filesystem::path log = fuzz::FreshTempDir() / "gps_log.nav";
    fuzz::WriteBytes(log, text);
    TNavFile file;
    file.SetReadOnly(true);
    file.Open(log);  // a log we wrote is never refused
    FUZZ_CHECK(file.RecordCount() == points.size());
    file.Discard();
    return 0;
}
