/*
 * Reads a CSV track file line by line into a TTrackBuilder, either as a table whose header names
 * the columns or as rows of the program's own seven-column export. TCsvReader::Read settles the
 * separator and the mode from the first non-empty lines: a "sep=" line, a title, the header, or an
 * own-export row. Then it hands every later line to Row or OwnRow. A header's names map to roles
 * and units through ColumnKinds and Units into a TColumns, which Row then uses to pick each value
 * by its column index. Rows that cannot be read are reported to the builder as skips, while a
 * header without position or time columns throws ETrelvixError.
 */
#include "core/import/CsvTrackReader.h"

#include "core/app/MeasureUnit.h"
#include "core/import/TTrackFileStream.h"
#include "core/app/NumberFormat.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

namespace {

// The column of a role the header does not name; Value turns it into an empty text, since no row
// has that many values.
constexpr size_t NoColumn = SIZE_MAX;
// A header is looked for this far down: a title line may stand above it.
constexpr uint64_t HeaderLines = 3;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Splits at `separator` outside double quotes; a value's outer quotes and
// blanks are dropped (no value this reader takes holds a quote itself).
// Between values separated by spaces, a run of them is one separator.
void Split(std::string_view line, char separator, std::vector<std::string_view>& values) {
    // The loop runs to i == line.size() so the last value is pushed too; an empty line gives one
    // empty value. Example: a,"b,c", d with ',' gives a, then b,c, then d.
    values.clear();
    // With spaces as the separator, outer blanks would otherwise open or close the row with empty
    // values.
    if (separator == ' ') {
        while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
    }
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"') quoted = !quoted;
        // A separator inside quotes is part of the value; only a separator or the end of the line
        // closes one.
        if (i < line.size() && (quoted || line[i] != separator)) continue;
        std::string_view value = line.substr(start, i - start);
        while (!value.empty() && Blank(value.front())) value.remove_prefix(1);
        while (!value.empty() && Blank(value.back())) value.remove_suffix(1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only spaces are folded here, not tabs: "a  b" gives a and b, not a, empty, b.
        if (separator == ' ')
            while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
        values.push_back(value);
        start = i + 1;
    }
}

char SeparatorOf(std::string_view header) {
    // A strict count decides: on a tie the earlier of , ; tab | wins, so "lat;lon,time" keeps ','.
    // With none of them, a space makes the separator a space, and otherwise ',' stands.
    char best = ',';
    std::ptrdiff_t most = 0;
    for (const char c : {',', ';', '\t', '|'}) {
        const auto count = std::count(header.begin(), header.end(), c);
        if (count > most) best = c, most = count;
    }
    if (most == 0 && header.find(' ') != std::string_view::npos) return ' ';
    return best;
}

// A header name as letters and digits only, lower case, and the unit it
// gives in brackets ("Speed (km/h)" is "speed" and "kmh").
struct TColumnName {
    std::string Base, Unit;
};

// Everything after the first '(' or '[' goes to Unit, and the brackets and other signs are
// dropped: "lat_ref" gives "latref", "Alt [ft]" gives "alt" and "ft".
TColumnName NameOf(std::string_view text) {
    TColumnName name;
    std::string* into = &name.Base;
    for (char c : text) {
        if (c == '(' || c == '[') into = &name.Unit;
        else if (c >= 'A' && c <= 'Z') into->push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) into->push_back(c);
    }
    return name;
}

enum class TRole : uint8_t { Latitude, Longitude, NorthSouth, EastWest, Date, Time, Altitude, Speed };

// These three are all metres a second per one of the named unit, the factor a speed value is
// multiplied by.
constexpr double KmPerHour = 1.0 / KmhPerMetresPerSecond;
constexpr double MilesPerHour = MetresPerSecondPerMph;
constexpr double Knots = MetresPerSecondPerKnot;
// The unit a name in brackets gives ("Speed (km/h)"): 0 for the column's own.
constexpr double BracketUnit = 0.0;

// The header names, as NameOf gives them, with what the column holds and
// its unit (metres or metres a second a value).
struct TColumnKind {
    std::string_view Name;
    TRole Role;
    double Unit = 1.0;
};

// Matched against NameOf's Base only, so any bracket unit on a kind with its own unit (altft, kmh
// and so on) is ignored.
constexpr TColumnKind ColumnKinds[] = {
    {"lat", TRole::Latitude}, {"latitude", TRole::Latitude},
    {"lon", TRole::Longitude}, {"long", TRole::Longitude}, {"lng", TRole::Longitude}, {"longitude", TRole::Longitude},
    {"ns", TRole::NorthSouth}, {"latref", TRole::NorthSouth}, {"latituderef", TRole::NorthSouth},
    {"nshemisphere", TRole::NorthSouth}, {"lathemisphere", TRole::NorthSouth}, {"latdir", TRole::NorthSouth},
    {"ew", TRole::EastWest}, {"lonref", TRole::EastWest}, {"longituderef", TRole::EastWest},
    {"ewhemisphere", TRole::EastWest}, {"lonhemisphere", TRole::EastWest}, {"londir", TRole::EastWest},
    {"date", TRole::Date}, {"utcdate", TRole::Date}, {"gpsdate", TRole::Date}, {"dateutc", TRole::Date},
    {"utcd", TRole::Date},  // gpsbabel's utc_d
    {"time", TRole::Time}, {"datetime", TRole::Time}, {"timestamp", TRole::Time}, {"utc", TRole::Time},
    {"utctime", TRole::Time}, {"timeutc", TRole::Time}, {"gpstime", TRole::Time}, {"datetimeutc", TRole::Time},
    {"isotime", TRole::Time}, {"utct", TRole::Time},  // gpsbabel's utc_t
    {"alt", TRole::Altitude, BracketUnit}, {"altitude", TRole::Altitude, BracketUnit},
    {"ele", TRole::Altitude, BracketUnit}, {"elevation", TRole::Altitude, BracketUnit},
    {"height", TRole::Altitude, BracketUnit}, {"altm", TRole::Altitude}, {"altitudem", TRole::Altitude},
    {"altft", TRole::Altitude, MetresPerFoot}, {"altitudeft", TRole::Altitude, MetresPerFoot},
    {"eleft", TRole::Altitude, MetresPerFoot}, {"elevationft", TRole::Altitude, MetresPerFoot},
    {"altitudefeet", TRole::Altitude, MetresPerFoot}, {"elevationfeet", TRole::Altitude, MetresPerFoot},
    {"speed", TRole::Speed, BracketUnit}, {"spd", TRole::Speed, BracketUnit}, {"velocity", TRole::Speed, BracketUnit},
    {"speedms", TRole::Speed}, {"speedmps", TRole::Speed}, {"mps", TRole::Speed}, {"ms", TRole::Speed},
    {"speedkmh", TRole::Speed, KmPerHour}, {"speedkph", TRole::Speed, KmPerHour}, {"speedkmph", TRole::Speed, KmPerHour},
    {"kmh", TRole::Speed, KmPerHour}, {"kph", TRole::Speed, KmPerHour}, {"kmph", TRole::Speed, KmPerHour},
    {"speedmph", TRole::Speed, MilesPerHour}, {"mph", TRole::Speed, MilesPerHour},
    {"speedknots", TRole::Speed, Knots}, {"speedknot", TRole::Speed, Knots}, {"speedkn", TRole::Speed, Knots},
    {"speedkt", TRole::Speed, Knots}, {"speedkts", TRole::Speed, Knots}, {"knots", TRole::Speed, Knots},
    {"knot", TRole::Speed, Knots}, {"kn", TRole::Speed, Knots}, {"kt", TRole::Speed, Knots}, {"kts", TRole::Speed, Knots},
};

// The units a value or a bracket may name, in metres or metres a second.
struct TUnit {
    std::string_view Name;
    TRole Role;
    double Factor;
};

constexpr TUnit Units[] = {
    {"m", TRole::Altitude, 1.0}, {"ft", TRole::Altitude, MetresPerFoot}, {"feet", TRole::Altitude, MetresPerFoot},
    {"ms", TRole::Speed, 1.0}, {"mps", TRole::Speed, 1.0}, {"kmh", TRole::Speed, KmPerHour},
    {"kph", TRole::Speed, KmPerHour}, {"kmph", TRole::Speed, KmPerHour}, {"mph", TRole::Speed, MilesPerHour},
    {"kn", TRole::Speed, Knots}, {"kt", TRole::Speed, Knots}, {"kts", TRole::Speed, Knots},
    {"knot", TRole::Speed, Knots}, {"knots", TRole::Speed, Knots},
};

// The factor of a unit written as text ("km/h", "ft", "m/s"); nullopt for none of `role`'s.
std::optional<double> UnitFactor(std::string_view text, TRole role) {
    // Only letters are kept, lower case, so "km/h" becomes "kmh", "m/s" becomes "ms", and a
    // leading space is dropped. Because of the role filter, "m" reads as metres for altitude and
    // never as a speed.
    std::string name;
    for (char c : text)
        if (c >= 'A' && c <= 'Z') name.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (c >= 'a' && c <= 'z') name.push_back(c);
    for (const TUnit& unit : Units)
        if (unit.Role == role && unit.Name == name) return unit.Factor;
    return std::nullopt;
}

// Column is indexed by TRole's value, one slot for each of its eight roles.
struct TColumns {
    size_t Column[8] = {NoColumn, NoColumn, NoColumn, NoColumn, NoColumn, NoColumn, NoColumn, NoColumn};
    double MetresPerAltitude = 1.0;
    double MetresPerSecondPerSpeed = 1.0;

    size_t Of(TRole role) const { return Column[static_cast<size_t>(role)]; }

    // The first column of a role wins; an unknown name leaves the role free for a later column.
    void Take(size_t column, const TColumnName& n) {
        const auto kind = std::find_if(std::begin(ColumnKinds), std::end(ColumnKinds),
                                       [&](const TColumnKind& k) { return k.Name == n.Base; });
        if (kind == std::end(ColumnKinds)) return;
        size_t& slot = Column[static_cast<size_t>(kind->Role)];
        if (slot != NoColumn) return;
        double unit = kind->Unit;
        if (unit == BracketUnit) {
            if (n.Unit.empty()) unit = 1.0;
            else if (const auto factor = UnitFactor(n.Unit, kind->Role)) unit = *factor;
            else return;  // a unit we do not know: not a column to guess at
        }
        slot = column;
        // Only the altitude and speed roles carry a unit; for the others it is computed and
        // dropped.
        if (kind->Role == TRole::Altitude) MetresPerAltitude = unit;
        if (kind->Role == TRole::Speed) MetresPerSecondPerSpeed = unit;
    }
};

// Column indices count the values Split gives, so rows must be split with the same separator for
// At to line up.
TColumns ColumnsOf(std::string_view header, char separator) {
    std::vector<std::string_view> names;
    Split(header, separator, names);
    TColumns columns;
    for (size_t i = 0; i < names.size(); ++i) columns.Take(i, NameOf(names[i]));
    return columns;
}

// Serves both roles without a column and short rows: either way the value is empty, and Measure
// and Degrees treat that as missing.
std::string_view Value(const std::vector<std::string_view>& values, size_t column) {
    return column < values.size() ? values[column] : std::string_view();
}

// A number and the unit after it ("374.8 m", "0.86km/h"), in the column's
// unit when the value names none; NaN when it does not read.
double Measure(std::string_view text, TRole role, double columnUnit) {
    if (text.empty()) return TImportPoint::None;
    // A plain number takes the column's unit: "12" in an "alt_ft" column gives 12 × MetresPerFoot.
    if (const auto value = TryStrToFloat(text)) return *value * columnUnit;
    // Otherwise the number's prefix and the named unit are read apart: "0.86km/h" gives 0.86 and
    // "kmh", and then 0.86 × KmPerHour, and the column's unit does not apply.
    size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 text[end] == '-' || text[end] == '+' || text[end] == 'e' || text[end] == 'E'))
        ++end;
    const auto value = TryStrToFloat(text.substr(0, end));
    const auto unit = UnitFactor(text.substr(end), role);
    // An unknown unit ("12 yd") or an unreadable number gives None for the whole value.
    return value && unit ? *value * *unit : TImportPoint::None;
}

// Signed degrees from a number with perhaps a hemisphere letter after or
// before it ("51.3S", "S 51.3", "-51.3"); `letter` from a column of its own.
std::optional<double> Degrees(std::string_view text, std::string_view letter, char negative, char positive) {
    const auto isHemisphere = [&](char c) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return c == negative || c == positive;
    };
    char hemisphere = 0;
    // A trailing letter is looked for first, then a leading one, in either case: "S 51.3" gives
    // 'S' and, after trimming, 51.3.
    if (!text.empty() && isHemisphere(text.back())) hemisphere = text.back(), text.remove_suffix(1);
    else if (!text.empty() && isHemisphere(text.front())) hemisphere = text.front(), text.remove_prefix(1);
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    const auto value = TryStrToFloat(text);
    if (!value) return std::nullopt;
    // A letter in the value itself wins over the hemisphere column; the column counts only when
    // the value has none.
    if (!hemisphere && !letter.empty()) {
        // Anything but one hemisphere letter in that column makes the position unreadable, so the
        // row is skipped.
        if (letter.size() != 1 || !isHemisphere(letter[0])) return std::nullopt;
        hemisphere = letter[0];
    }
    if (!hemisphere) return value;
    const bool south = std::toupper(static_cast<unsigned char>(hemisphere)) == negative;
    // The letter decides the sign over any given one: "-51.3N" gives 51.3 and "51.3S" gives -51.3.
    return south ? -std::fabs(*value) : std::fabs(*value);
}

class TCsvReader {
public:
    TCsvReader(TTrackFileStream& stream, TTrackBuilder& builder) : stream_(stream), builder_(builder) {}

    // `header` turns true once the first row is settled as header or own export; until then,
    // "sep=" and title lines may stand before it.
    void Read() {
        std::string_view line;
        bool header = false;
        builder_.BeginSegment();
        while (stream_.NextLine(line)) {
            const uint64_t number = stream_.LineNumber();
            // Only the first line can carry the UTF-8 byte-order mark.
            if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
            if (line.empty()) continue;
            if (stream_.LineCut()) {
                builder_.Skip(TSkip::LongLine, number);
                continue;
            }
            // A "sep=" line counts only before the header; later it would be read as a row.
            if (!header && IsCsvSeparatorLine(line)) {
                separator_ = line[4];
                continue;
            }
            if (!header) {
                header = true;
                // The own export has no header, so this first line falls through and is read as
                // the first row.
                if (IsOwnCsvLine(line)) {
                    own_ = true;
                    builder_.SetNative();
                } else if (number < HeaderLines && !NamesPosition(line)) {
                    // A title above the header.
                    builder_.Skip(TSkip::UnreadableLine, number);
                    header = false;
                    continue;
                } else {
                    TakeHeader(line, number);
                    continue;
                }
            }
            if (own_) OwnRow(line, number);
            else Row(line, number);
            // Every 4096th line number, the builder is told how far the file has been read, so it
            // can size its storage.
            if ((number & 0xFFF) == 0) builder_.ReserveFor(stream_.Size(), stream_.BytesRead());
        }
    }

private:
    void TakeHeader(std::string_view line, uint64_t number) {
        // A separator from a "sep=" line wins over detection; either way it stays fixed for every
        // row.
        if (!separator_) separator_ = SeparatorOf(line);
        columns_ = ColumnsOf(line, separator_);
        const auto fail = [&](const char* what) {
            throw ETrelvixError(TErrorKind::Format,
                                FileNameText(stream_.File()) + ", line " + std::to_string(number) + ": " + what,
                                "the header is \"" + PrintableText(line, 80) + "\"");
        };
        // One position column is enough for IsTrackCsvHeader to hand the file here, so a missing
        // one is reported rather than passed over.
        if (columns_.Of(TRole::Latitude) == NoColumn || columns_.Of(TRole::Longitude) == NoColumn)
            fail("the CSV header names no latitude and longitude columns");
        // A date column alone does not satisfy this; the time column is needed even when the date
        // stands apart.
        if (columns_.Of(TRole::Time) == NoColumn)
            fail("the CSV header names no time column (a log needs times)");
    }

    bool NamesPosition(std::string_view line) const {
        // Runs the same column lookup as TakeHeader, without storing the detected separator.
        const TColumns columns = ColumnsOf(line, separator_ ? separator_ : SeparatorOf(line));
        return columns.Of(TRole::Latitude) != NoColumn || columns.Of(TRole::Longitude) != NoColumn;
    }

    std::string_view At(TRole role) const { return Value(values_, columns_.Of(role)); }

    void Row(std::string_view line, uint64_t number) {
        Split(line, separator_, values_);
        TImportPoint p;
        const auto latitude = Degrees(At(TRole::Latitude), At(TRole::NorthSouth), 'S', 'N');
        const auto longitude = Degrees(At(TRole::Longitude), At(TRole::EastWest), 'W', 'E');
        if (!latitude || !longitude) return builder_.Skip(TSkip::BadPosition, number);
        p.Latitude = *latitude;
        p.Longitude = *longitude;
        const std::string_view time = At(TRole::Time);
        if (time.empty()) return builder_.Skip(TSkip::NoTime, number);
        std::optional<TSeconds> when;
        // With a date column, the time is read as a time of day and added to the day; a readable
        // time with an unreadable or out-of-range date is reported by the date's year.
        if (columns_.Of(TRole::Date) != NoColumn) {
            const auto day = ParseUtcDate(At(TRole::Date));
            const auto of = ParseUtcTimeOfDay(time);
            if (day && of && InLogYears(*day + *of)) when = *day + *of;
            else if (of) return builder_.SkipBadTime(YearOutsideLogYears(At(TRole::Date)), number, false);
        } else {
            // Without a date column, a date and time in one text is tried first, then Unix
            // seconds.
            when = ParseUtcDateTime(time);
            if (!when) when = ParseUnixTime(time);
        }
        if (!when) return builder_.SkipBadTime(YearOutsideLogYears(time), number, false);
        p.Time = *when;
        p.Elevation = Measure(At(TRole::Altitude), TRole::Altitude, columns_.MetresPerAltitude);
        const double speed = Measure(At(TRole::Speed), TRole::Speed, columns_.MetresPerSecondPerSpeed);
        // Only a speed of zero or more is stored; a negative value leaves p.Speed at its default.
        if (speed >= 0) p.Speed = speed;
        builder_.AddTrackPoint(p, number);
    }

    // time, longitude, E/W, latitude, N/S, altitude, speed
    void OwnRow(std::string_view line, uint64_t number) {
        // The own export is always split at commas, whatever separator_ holds.
        Split(line, ',', values_);
        if (values_.size() != 7) return builder_.Skip(TSkip::UnreadableLine, number);
        TImportPoint p;
        const auto time = ParseUtcDateTime(values_[0]);
        if (!time) {
            if (values_[0].empty()) return builder_.Skip(TSkip::NoTime, number);
            return builder_.SkipBadTime(YearOutsideLogYears(values_[0]), number, false);
        }
        const auto longitude = TryStrToFloat(values_[1]);
        const auto latitude = TryStrToFloat(values_[3]);
        if (!latitude || !longitude) return builder_.Skip(TSkip::BadPosition, number);
        p.Time = *time;
        // The sign comes only from exactly "W" or "S"; the number is used as written, so "-5" with
        // "W" gives 5.
        p.Longitude = values_[2] == "W" ? -*longitude : *longitude;
        p.Latitude = values_[4] == "S" ? -*latitude : *latitude;
        const auto number5 = TryStrToFloat(values_[5]);
        const auto number6 = TryStrToFloat(values_[6]);
        // Altitude and speed are taken as plain numbers without units; one that does not read
        // becomes None, and the point is still added.
        p.Elevation = number5 ? *number5 : TImportPoint::None;
        p.Speed = number6 ? *number6 : TImportPoint::None;
        builder_.AddTrackPoint(p, number);
    }

    TTrackFileStream& stream_;
    TTrackBuilder& builder_;
    TColumns columns_;
    // 0 until a "sep=" line or the header sets it.
    char separator_ = 0;
    bool own_ = false;
    // Reused across rows, since Split clears it; its views point into the current line.
    std::vector<std::string_view> values_;
};

}  // namespace

bool IsTrackCsvHeader(std::string_view line) {
    const TColumns columns = ColumnsOf(line, SeparatorOf(line));
    return columns.Of(TRole::Latitude) != NoColumn || columns.Of(TRole::Longitude) != NoColumn;
}

bool IsOwnCsvLine(std::string_view line) {
    std::vector<std::string_view> values;
    Split(line, ',', values);
    // A hemisphere field must be empty or exactly the upper-case letter: "e" or "East" does not
    // match.
    auto letter = [](std::string_view v, char a, char b) { return v.empty() || v == std::string_view(&a, 1) || v == std::string_view(&b, 1); };
    return values.size() == 7 && ParseUtcDateTime(values[0]) && letter(values[2], 'E', 'W') &&
           letter(values[4], 'N', 'S');
}

bool IsCsvSeparatorLine(std::string_view line) {
    // Exactly five characters: "sep=;" passes, while "Sep=;" and "sep=" followed by a quote or a
    // space do not.
    return line.size() == 5 && (line.starts_with("sep=") || line.starts_with("SEP=")) && line[4] != '"' &&
           line[4] != ' ';
}

void ReadCsvTrack(const std::filesystem::path& file, TTrackBuilder& builder) {
    TTrackFileStream stream(file);
    TCsvReader(stream, builder).Read();
}

}  // namespace trelvix
