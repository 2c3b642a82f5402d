// A logger memory image as a download hands it over: the parser, the
// conversion to track points (unit and time zone from the image's size)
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

    // Every quarter-hour offset from -14:00 to +14:00, and a zone with rules.
    const TTimeZone zone = size % 114 == 113 ? *TTimeZone::Parse("Europe/Berlin")
                                             : TTimeZone::Fixed(static_cast<int32_t>(size % 114) * 900 - 14 * 3600);
    const TTrackOptions options{MeasureUnits[size % 3], zone};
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
