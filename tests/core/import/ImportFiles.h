#pragma once
// Reading a track file's text as the program does, and showing the points
// as NAV lines in the table's time order, to compare whole.
#include "core/import/ImportTrack.h"
#include "core/app/TrelvixError.h"
#include "core/stats/GeodesicDistance.h"
#include "core/track/FieldText.h"
#include "core/track/TTrackTable.h"

#include "tests/core/TestFiles.h"

#include <string>
#include <vector>

namespace trelvix::test {

inline TImportOptions Options(int32_t timeZone = 0, int32_t unit = 0) {
    return TImportOptions{TTimeZone::Fixed(timeZone * 3600), *MeasureUnitOf(unit), GeodesicDistance};
}

inline std::string NavLine(const TTrackPoint& p) {
    std::string line;
    for (int f = 0; f < FieldCount; ++f) {
        if (f) line += ',';
        AppendFieldText(line, p, static_cast<TField>(f));
    }
    return line;
}

// The rows as the track table orders them (it sorts them when the reading
// found them out of order), one NAV line each.
inline std::vector<std::string> NavLines(TImportedTrack track) {
    TTrackTable table;
    if (track.Order.empty()) table.Open(std::move(track.Rows));
    else table.Open(std::move(track.Rows), std::move(track.Order));
    std::vector<std::string> lines;
    for (size_t i = 0; i < table.RowCount(); ++i) lines.push_back(NavLine(table.OrderedRow(i)));
    return lines;
}

inline TImportedTrack ImportFile(const std::filesystem::path& file, const TImportOptions& options = Options()) {
    return ImportTrackFile(file, TrackFormatOfFile(file), options);
}

struct TImported {
    std::vector<std::string> Lines;
    std::vector<std::string> Warnings;
    int32_t Journeys = 0;
    bool Sorted = false;
};

// `text` written to "<dir>/track" and imported.
inline TImported ImportText(const TTempDir& dir, const std::string& text, const TImportOptions& options = Options()) {
    WriteBytes(dir / "track", text);
    TImportedTrack track = ImportFile(dir / "track", options);
    TImported result{{}, track.Warnings, track.Journeys, track.Sorted};
    result.Lines = NavLines(std::move(track));
    return result;
}

// The message of the error importing `text` throws ("" when it throws none).
inline std::string ImportError(const TTempDir& dir, const std::string& text) {
    try {
        ImportText(dir, text);
    } catch (const ETrelvixError& e) {
        return e.FullMessage();
    }
    return "";
}

}  // namespace trelvix::test
