#include "core/import/ImportTrack.h"

#include "core/import/CsvTrackReader.h"
#include "core/import/NmeaReader.h"
#include "core/import/TXmlTrackReader.h"
#include "core/app/FileNameText.h"
#include "core/app/SafeFile.h"

#include <algorithm>

namespace trelvix {

namespace {

constexpr size_t HeadSize = 4096;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TTrackFormat TrackFormatOf(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    while (!head.empty() && Blank(head.front())) head.remove_prefix(1);
    if (head.starts_with("<")) return TTrackFormat::Xml;
    // The first line, or the first few: a logger's NMEA may begin inside a
    // sentence cut off when it was switched on.
    for (int i = 0; i < 4 && !head.empty(); ++i) {
        const size_t end = std::min(head.find_first_of("\r\n"), head.size());
        const std::string_view line = head.substr(0, end);
        if (line.starts_with("$")) return TTrackFormat::Nmea;
        if (i == 0 && (IsTrackCsvHeader(line) || IsOwnCsvLine(line))) return TTrackFormat::Csv;
        head.remove_prefix(end);
        while (!head.empty() && Blank(head.front())) head.remove_prefix(1);
    }
    return TTrackFormat::Nav;
}

TTrackFormat TrackFormatOfFile(const std::filesystem::path& file) {
    // A pipe or a device is never read to guess its kind (opening a pipe waits
    // for a writer): the log reader refuses it in its own words.
    if (NotRegularFileReason(file)) return TTrackFormat::Nav;
    try {
        TBlockReader reader(file, FileNameText(file));
        std::string head(HeadSize, '\0');
        head.resize(reader.Read(head.data(), head.size()));
        return TrackFormatOf(head);
    } catch (const std::exception&) {
        return TTrackFormat::Nav;
    }
}

TImportedTrack ImportTrackFile(const std::filesystem::path& file, TTrackFormat format, const TImportOptions& options) {
    TTrackBuilder builder(options);
    switch (format) {
    case TTrackFormat::Xml: ReadXmlTrack(file, builder); break;
    case TTrackFormat::Nmea: ReadNmeaTrack(file, builder); break;
    case TTrackFormat::Csv: ReadCsvTrack(file, builder); break;
    case TTrackFormat::Nav: break;
    }
    return builder.Finish(file);
}

}  // namespace trelvix
