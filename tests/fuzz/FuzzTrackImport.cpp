// A track file read as a log, in the format this target is built for
// (TRACK_FORMAT: Xml for GPX and KML, Nmea, Csv), with a time zone and a
// unit from a hash of the input. Every point it gives must be one the log
// can hold: a time in the log's years, a letter on each coordinate, a
// journey, and a log line that reads back as the same point. A GPX read in
// two halves at once, or with its plain track points read by hand, must give
// what one pass of the parser alone gives.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/TrelvixError.h"
#include "core/import/ImportTrack.h"
#include "core/import/TXmlTrackReader.h"
#include "core/stats/GeodesicDistance.h"
#include "core/track/FieldText.h"
#include "core/track/TNavFile.h"
#include "core/track/TTrackTable.h"

#include <string>

using namespace trelvix;

namespace {

constexpr TTrackFormat Format = TTrackFormat::TRACK_FORMAT;

// The rows' lines in the table's order, and the warnings.
std::vector<std::string> Outcome(TImportedTrack track) {
    std::vector<std::string> lines = track.Warnings;
    TTrackTable table;
    table.Open(std::move(track.Rows), std::move(track.Order));
    for (size_t i = 0; i < table.RowCount(); ++i) {
        std::string line;
        for (int f = 0; f < FieldCount; ++f) AppendFieldText(line.append(","), table.OrderedRow(i), static_cast<TField>(f));
        lines.push_back(std::move(line));
    }
    return lines;
}

// What a reading gave: the error it threw, else the points and warnings (or Finish's error).
std::vector<std::string> Reading(const std::filesystem::path& file, const TImportOptions& options,
                                 void (*read)(const std::filesystem::path&, TTrackBuilder&)) {
    TTrackBuilder builder(options);
    try {
        read(file, builder);
    } catch (const ETrelvixError& e) {
        return {"read", e.what()};
    }
    try {
        return Outcome(builder.Finish(file));
    } catch (const ETrelvixError& e) {
        return {"finish", e.what()};
    }
}

// The track points read by hand, and two halves at once, against one pass of
// the parser alone, the second forced on however small the file.
[[maybe_unused]] void CompareReadings(const std::filesystem::path& file, const TImportOptions& options) {
    const std::vector<std::string> parser = Reading(file, options, [](const std::filesystem::path& f, TTrackBuilder& b) {
        ReadXmlTrackOnOneCore(f, b, TXmlScan::ParserOnly);
    });
    FUZZ_CHECK(Reading(file, options, [](const std::filesystem::path& f, TTrackBuilder& b) { ReadXmlTrackOnOneCore(f, b); }) == parser);
    FUZZ_CHECK(Reading(file, options, [](const std::filesystem::path& f, TTrackBuilder& b) { ReadXmlTrack(f, b, 0); }) == parser);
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
    const uint32_t knob = fuzz::InputHash(data, size);
    // A zone with rules now and then, so the two halves meet a change inside a journey.
    const TTimeZone zone = knob % 4 == 0 ? *TTimeZone::Parse("Europe/Berlin")
                                         : TTimeZone::Fixed((static_cast<int32_t>(knob % 25) - 12) * 3600);
    const TImportOptions options{zone, MeasureUnits[(knob >> 8) % 3], GeodesicDistance};
    if constexpr (Format == TTrackFormat::Xml) CompareReadings(file, options);
    TImportedTrack track;
    try {
        track = ImportTrackFile(file, Format, options);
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
