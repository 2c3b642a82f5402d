// A track file read as a log, in the format this target is built for
// (TRACK_FORMAT: Xml for GPX and KML, Nmea, Csv), with a time zone and a
// unit from a hash of the input. Every point it gives must be one the log
// can hold: a time in the log's years, a letter on each coordinate, a
// journey, and a log line that reads back as the same point.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/TrelvixError.h"
#include "core/import/ImportTrack.h"
#include "core/stats/GeodesicDistance.h"
#include "core/track/FieldText.h"
#include "core/track/TNavFile.h"
#include "core/track/TTrackTable.h"

#include <string>

using namespace trelvix;

namespace {

uint32_t Hash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

std::string LineOf(const TTrackPoint& p) {
    std::string line;
    for (int f = 0; f < FieldCount; ++f) {
        if (f) line += ',';
        AppendFieldText(line, p, static_cast<TField>(f));
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshTempDir() / "track";
    fuzz::WriteBytes(file, fuzz::AsText(data, size));
    const uint32_t knob = Hash(data, size);
    const TImportOptions options{static_cast<int32_t>(knob % 25) - 12, static_cast<int32_t>((knob >> 8) % 3),
                                 GeodesicDistance};
    TImportedTrack track;
    try {
        track = ImportTrackFile(file, TTrackFormat::TRACK_FORMAT, options);
    } catch (const ETrelvixError& e) {
        FUZZ_CHECK(std::string(e.what()).find(file.string()) == 0);  // a refusal names the file
        return 0;
    }
    FUZZ_CHECK(!track.Rows.empty());
    FUZZ_CHECK(track.Order.empty() || track.Order.size() == track.Rows.size());
    for (const std::string& warning : track.Warnings) FUZZ_CHECK(warning.find(file.string()) == 0);
    const int32_t journeys = track.Journeys;
    TTrackTable table;
    table.Open(std::move(track.Rows), std::move(track.Order));
    for (size_t i = 0; i < table.RowCount(); ++i) {
        const TTrackPoint& p = table.OrderedRow(i);
        if (i > 0) FUZZ_CHECK(!(p.GPS_DATETIME < table.OrderedRow(i - 1).GPS_DATETIME));
        FUZZ_CHECK(p.MODE == 1 || p.MODE == -1);
        FUZZ_CHECK(p.JOURNEY_INDEX >= 1 && p.JOURNEY_INDEX <= std::max(journeys, 1));
        FUZZ_CHECK(p.EW == 'E' || p.EW == 'W');
        FUZZ_CHECK(p.NS == 'N' || p.NS == 'S');
        const std::string line = LineOf(p);
        FUZZ_CHECK(LineOf(TNavFile::ParseLine(line)) == line);
        FUZZ_CHECK(!TNavFile::ParseLine(line).IsNull(TField::GPS_DATETIME));
    }
    return 0;
}
