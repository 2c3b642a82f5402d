#include "core/import/CsvTrackReader.h"

#include "core/import/TTrackFileStream.h"
#include "core/app/NumberFormat.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

namespace {

constexpr size_t NoColumn = SIZE_MAX;
constexpr double MetresPerFoot = 0.3048;

// Splits at `separator` outside double quotes; a value's outer quotes and
// blanks are dropped (no value this reader takes holds a quote itself).
void Split(std::string_view line, char separator, std::vector<std::string_view>& values) {
    values.clear();
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"') quoted = !quoted;
        if (i < line.size() && (quoted || line[i] != separator)) continue;
        std::string_view value = line.substr(start, i - start);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        values.push_back(value);
        start = i + 1;
    }
}

char SeparatorOf(std::string_view header) {
    const auto commas = std::count(header.begin(), header.end(), ',');
    const auto semicolons = std::count(header.begin(), header.end(), ';');
    const auto tabs = std::count(header.begin(), header.end(), '\t');
    if (tabs > commas && tabs >= semicolons) return '\t';
    if (semicolons > commas) return ';';
    return ',';
}

// A header name as letters and digits only, lower case, and the unit it
// gives in brackets ("Speed (km/h)" is "speed" and "kmh").
struct TColumnName {
    std::string Base, Unit;
};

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

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Metres a second in one of the speed unit names (km/h, mph, knots, m/s); 0 for none.
double SpeedUnit(const std::string& unit) {
    if (OneOf(unit, {"kmh", "kph", "kmph"})) return 1.0 / 3.6;
    if (OneOf(unit, {"mph"})) return 1.609344 / 3.6;
    if (OneOf(unit, {"knots", "knot", "kn", "kt", "kts"})) return 1852.0 / 3600.0;
    if (OneOf(unit, {"ms", "mps"})) return 1.0;
    return 0.0;
}

struct TColumns {
    size_t Latitude = NoColumn, Longitude = NoColumn, Altitude = NoColumn, Speed = NoColumn;
    size_t Time = NoColumn, Date = NoColumn;
    double MetresPerAltitude = 1.0;
    double MetresPerSecondPerSpeed = 1.0;

    void Take(size_t column, const TColumnName& n) {
        auto set = [column](size_t& slot) {
            if (slot == NoColumn) slot = column;
        };
        const std::string& b = n.Base;
        if (OneOf(b, {"lat", "latitude"})) set(Latitude);
        else if (OneOf(b, {"lon", "long", "lng", "longitude"})) set(Longitude);
        else if (OneOf(b, {"date", "utcdate", "gpsdate", "dateutc"})) set(Date);
        else if (OneOf(b, {"time", "datetime", "timestamp", "utc", "utctime", "timeutc", "gpstime", "datetimeutc",
                           "isotime"}))
            set(Time);
        else if (OneOf(b, {"alt", "altitude", "ele", "elevation", "height", "altft", "altitudeft", "eleft",
                           "elevationft", "altitudefeet", "elevationfeet"})) {
            if (Altitude != NoColumn) return;
            Altitude = column;
            if (b.ends_with("ft") || b.ends_with("feet") || OneOf(n.Unit, {"ft", "feet"})) MetresPerAltitude = MetresPerFoot;
        } else if (Speed == NoColumn) {
            // "speed", "speed (km/h)", "speed_kmh", or the unit alone ("mph").
            double unit = 0.0;
            if (OneOf(b, {"speed", "spd", "velocity"})) unit = n.Unit.empty() ? 1.0 : SpeedUnit(n.Unit);
            else if (b.starts_with("speed")) unit = SpeedUnit(b.substr(5));
            else unit = SpeedUnit(b);
            if (unit > 0) {
                Speed = column;
                MetresPerSecondPerSpeed = unit;
            }
        }
    }
};

TColumns ColumnsOf(std::string_view header) {
    std::vector<std::string_view> names;
    Split(header, SeparatorOf(header), names);
    TColumns columns;
    for (size_t i = 0; i < names.size(); ++i) columns.Take(i, NameOf(names[i]));
    return columns;
}

std::string_view Value(const std::vector<std::string_view>& values, size_t column) {
    return column < values.size() ? values[column] : std::string_view();
}

double Number(std::string_view text) {
    const auto value = TryStrToFloat(text);
    return value ? *value : TImportPoint::None;
}

class TCsvReader {
public:
    TCsvReader(TTrackFileStream& stream, TTrackBuilder& builder) : stream_(stream), builder_(builder) {}

    void Read() {
        std::string_view line;
        bool header = false;
        builder_.BeginSegment();
        while (stream_.NextLine(line)) {
            if (line.empty()) continue;
            const uint64_t number = stream_.LineNumber();
            if (!header) {
                header = true;
                if (IsOwnCsvLine(line)) {
                    own_ = true;
                    builder_.SetNative();
                } else {
                    TakeHeader(line, number);
                    continue;
                }
            }
            if (own_) OwnRow(line, number);
            else Row(line, number);
            if ((number & 0xFFF) == 0) builder_.ReserveFor(stream_.Size(), stream_.BytesRead());
        }
    }

private:
    void TakeHeader(std::string_view line, uint64_t number) {
        separator_ = SeparatorOf(line);
        columns_ = ColumnsOf(line);
        const auto fail = [&](const char* what) {
            throw ETrelvixError(TErrorKind::Format,
                                FileNameText(stream_.File()) + ", line " + std::to_string(number) + ": " + what,
                                "the header is \"" + PrintableText(line, 80) + "\"");
        };
        if (columns_.Latitude == NoColumn || columns_.Longitude == NoColumn)
            fail("the CSV header names no latitude and longitude columns");
        if (columns_.Time == NoColumn)
            fail("the CSV header names no time column (a log needs times)");
    }

    void Row(std::string_view line, uint64_t number) {
        Split(line, separator_, values_);
        TImportPoint p;
        const auto latitude = TryStrToFloat(Value(values_, columns_.Latitude));
        const auto longitude = TryStrToFloat(Value(values_, columns_.Longitude));
        if (!latitude || !longitude) return builder_.Skip(TSkip::BadPosition, number);
        p.Latitude = *latitude;
        p.Longitude = *longitude;
        const std::string_view time = Value(values_, columns_.Time);
        if (time.empty()) return builder_.Skip(TSkip::NoTime, number);
        std::optional<TSeconds> when;
        if (columns_.Date != NoColumn) {
            const auto day = ParseUtcDate(Value(values_, columns_.Date));
            const auto of = ParseUtcTimeOfDay(time);
            if (day && of && InLogYears(*day + *of)) when = *day + *of;
        } else {
            when = ParseUtcDateTime(time);
            if (!when) when = ParseUnixTime(time);
        }
        if (!when) return builder_.Skip(TSkip::BadTime, number);
        p.Time = *when;
        p.Elevation = Number(Value(values_, columns_.Altitude)) * columns_.MetresPerAltitude;
        const double speed = Number(Value(values_, columns_.Speed));
        if (speed >= 0) p.Speed = speed * columns_.MetresPerSecondPerSpeed;
        builder_.AddTrackPoint(p, number);
    }

    // time, longitude, E/W, latitude, N/S, altitude, speed
    void OwnRow(std::string_view line, uint64_t number) {
        Split(line, ',', values_);
        if (values_.size() != 7) return builder_.Skip(TSkip::UnreadableLine, number);
        TImportPoint p;
        const auto time = ParseUtcDateTime(values_[0]);
        if (!time) return builder_.Skip(values_[0].empty() ? TSkip::NoTime : TSkip::BadTime, number);
        const auto longitude = TryStrToFloat(values_[1]);
        const auto latitude = TryStrToFloat(values_[3]);
        if (!latitude || !longitude) return builder_.Skip(TSkip::BadPosition, number);
        p.Time = *time;
        p.Longitude = values_[2] == "W" ? -*longitude : *longitude;
        p.Latitude = values_[4] == "S" ? -*latitude : *latitude;
        p.Elevation = Number(values_[5]);
        p.Speed = Number(values_[6]);
        builder_.AddTrackPoint(p, number);
    }

    TTrackFileStream& stream_;
    TTrackBuilder& builder_;
    TColumns columns_;
    char separator_ = ',';
    bool own_ = false;
    std::vector<std::string_view> values_;
};

}  // namespace

bool IsTrackCsvHeader(std::string_view line) {
    const TColumns columns = ColumnsOf(line);
    return columns.Latitude != NoColumn || columns.Longitude != NoColumn;
}

bool IsOwnCsvLine(std::string_view line) {
    std::vector<std::string_view> values;
    Split(line, ',', values);
    auto letter = [](std::string_view v, char a, char b) { return v.empty() || v == std::string_view(&a, 1) || v == std::string_view(&b, 1); };
    return values.size() == 7 && ParseUtcDateTime(values[0]) && letter(values[2], 'E', 'W') &&
           letter(values[4], 'N', 'S');
}

void ReadCsvTrack(const std::filesystem::path& file, TTrackBuilder& builder) {
    TTrackFileStream stream(file);
    TCsvReader(stream, builder).Read();
}

}  // namespace trelvix
