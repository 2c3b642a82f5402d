#include "core/import/ImportTrack.h"

#include "core/import/CsvTrackReader.h"
#include "core/import/NmeaReader.h"
#include "core/import/TXmlTrackReader.h"
#include "core/app/DateTime.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <vector>

namespace trelvix {

namespace {

constexpr size_t HeadSize = 4096;
// A CSV header is looked for this far down: a title line may stand above it.
constexpr size_t CsvHeaderLines = 3;
// A dated line of a .nav log is looked for this far down.
constexpr size_t NavLines = 8;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The head's non-empty lines, without their ends (the last perhaps cut).
std::vector<std::string_view> LinesOf(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const size_t end = std::min(head.find_first_of("\r\n"), head.size());
        std::string_view line = head.substr(0, end);
        while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        head.remove_prefix(end);
        while (!head.empty() && Blank(head.front())) head.remove_prefix(1);
    }
    return lines;
}

// The log's field layout: longitude, E/W, latitude, N/S after the first
// value, and perhaps the fields after them; with `dated`, a log date-time first.
bool IsNavLine(std::string_view line, bool dated) {
    std::vector<std::string_view> values;
    for (size_t from = 0;;) {
        const size_t comma = line.find(',', from);
        values.push_back(line.substr(from, comma - from));
        if (comma == std::string_view::npos || values.size() > 5) break;
        from = comma + 1;
    }
    const auto letter = [](std::string_view v, std::string_view letters) {
        return v.empty() || (v.size() == 1 && letters.find(v[0]) != std::string_view::npos);
    };
    return values.size() >= 5 && letter(values[2], "EW") && letter(values[4], "NS") &&
           (!dated || ParseLogDateTime(values[0]));
}

// A .nav log: its first line in the log's layout, and one of its first
// lines dated too (a line of empty or damaged values may come first).
bool IsNavLog(const std::vector<std::string_view>& lines) {
    if (!IsNavLine(lines.front(), false)) return false;
    for (size_t i = 0; i < lines.size() && i < NavLines; ++i)
        if (IsNavLine(lines[i], true)) return true;
    return false;
}

std::string FirstLineOf(std::string_view head) {
    const std::vector<std::string_view> lines = LinesOf(head.substr(0, std::min<size_t>(head.size(), 1024)));
    return lines.empty() ? std::string() : PrintableText(lines.front(), 80);
}

[[noreturn]] void RefuseNotATrack(const std::filesystem::path& file) {
    std::string head(HeadSize, '\0');
    try {
        TBlockReader reader(file, FileNameText(file));
        head.resize(reader.Read(head.data(), head.size()));
    } catch (const std::exception&) {
        head.clear();
    }
    throw ETrelvixError(TErrorKind::Format, FileNameText(file) + ": neither a log nor a track file",
                        "its first line is \"" + FirstLineOf(head) +
                            "\"; expected a .nav log (a date-time, longitude, E/W, latitude, N/S, ... a line), "
                            "a GPX or KML document, NMEA sentences, or a CSV track whose header names latitude, "
                            "longitude and time");
}

}  // namespace

TTrackFormat TrackFormatOf(std::string_view head) {
    if (IsWideXml(head)) return TTrackFormat::Xml;
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    while (!head.empty() && Blank(head.front())) head.remove_prefix(1);
    // An empty file is an empty log.
    if (head.empty()) return TTrackFormat::Nav;
    if (head.starts_with("<")) return TTrackFormat::Xml;
    const std::vector<std::string_view> lines = LinesOf(head);
    const std::string_view first = lines.front();
    if (IsCsvSeparatorLine(first) || IsOwnCsvLine(first)) return TTrackFormat::Csv;
    if (IsNavLog(lines)) return TTrackFormat::Nav;
    for (size_t i = 0; i < lines.size() && i < CsvHeaderLines; ++i) {
        if (HasNmeaSentence(lines[i])) return TTrackFormat::Nmea;
        if (IsTrackCsvHeader(lines[i])) return TTrackFormat::Csv;
    }
    // A logger's NMEA may begin inside a sentence cut off when it was
    // switched on, or after lines of the program that recorded it.
    for (const std::string_view line : lines)
        if (HasNmeaSentence(line)) return TTrackFormat::Nmea;
    return TTrackFormat::Unknown;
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
    case TTrackFormat::Unknown: RefuseNotATrack(file);
    case TTrackFormat::Nav: break;
    }
    return builder.Finish(file);
}

}  // namespace trelvix
