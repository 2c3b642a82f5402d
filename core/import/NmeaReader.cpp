#include "core/import/NmeaReader.h"
#include "core/app/FileNameText.h"

#include "core/import/TTrackFileStream.h"
#include "core/app/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {

namespace {

constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double KmPerNauticalMile = 1.852;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "ddmm.mmmm" or "dddmm.mmmm" with its letter as signed degrees.
std::optional<double> Degrees(std::string_view value, std::string_view letter, char negative, char positive) {
    const auto number = TryStrToFloat(value);
    if (!number || *number < 0 || letter.size() != 1 || (letter[0] != negative && letter[0] != positive))
        return std::nullopt;
    const double degrees = std::floor(*number / 100.0);
    const double minutes = *number - degrees * 100.0;
    if (minutes >= 60.0) return std::nullopt;
    const double result = degrees + minutes / 60.0;
    return letter[0] == negative ? -result : result;
}

class TNmeaReader {
public:
    TNmeaReader(TTrackFileStream& stream, TTrackBuilder& builder) : stream_(stream), builder_(builder) {}

    void Read() {
        std::string_view line;
        while (stream_.NextLine(line)) {
            if (stream_.LineCut()) builder_.Skip(TSkip::LongLine, stream_.LineNumber());
            else Sentence(TrimEnd(line), stream_.LineNumber());
            if ((stream_.LineNumber() & 0xFFF) == 0) builder_.ReserveFor(stream_.Size(), stream_.BytesRead());
        }
        Flush();
        FlushGga();
        if (undated_) {
            builder_.Skip(TSkip::UndatedFix, undatedLine_, undated_);
            skipped_ += undated_;
        }
        if (builder_.PointCount() == 0 && !skipped_ && !kinds_.empty()) SayWhatWasFound();
    }

private:
    struct TFix {
        TImportPoint Point;
        TSeconds TimeOfDay = 0;
        double Knots = TImportPoint::None;
        uint64_t Line = 0;
        bool OwnCourse = false;  // the course our export writes
        bool OwnGga = false;     // the fix, satellite and dilution fields our export writes
        bool Void = false;       // a GGA's: no fix
        bool Position = true;    // a GGA's: its position reads
    };
    struct TGga {
        TSeconds TimeOfDay = -1;
        double Altitude = TImportPoint::None;
        bool Own = false;
    };

    void Sentence(std::string_view line, uint64_t number) {
        if (line.empty()) return;
        const size_t dollar = line.find('$');
        // Before the first sentence: a recording program's lines, or one cut off.
        if (!started_ && !HasNmeaSentence(line)) return;
        started_ = true;
        if (dollar == std::string_view::npos) return Skip(TSkip::UnreadableLine, number);
        line.remove_prefix(dollar + 1);
        const size_t star = line.rfind('*');
        if (star != std::string_view::npos) {
            const std::string_view sum = line.substr(star + 1);
            if (sum.size() != 2 || HexDigit(sum[0]) < 0 || HexDigit(sum[1]) < 0)
                return Skip(TSkip::UnreadableLine, number);
            unsigned char x = 0;
            for (size_t i = 0; i < star; ++i) x ^= static_cast<unsigned char>(line[i]);
            if (x != HexDigit(sum[0]) * 16 + HexDigit(sum[1])) return Skip(TSkip::BadChecksum, number);
            line = line.substr(0, star);
        }
        fields_.clear();
        for (size_t from = 0;;) {
            const size_t comma = line.find(',', from);
            fields_.push_back(line.substr(from, comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        const std::string_view address = fields_[0];
        if (address.size() < 5) return Skip(TSkip::UnreadableLine, number);
        const std::string_view type = address.substr(address.size() - 3);
        Count(type);
        if (type == "RMC") Rmc(number);
        else if (type == "GGA") Gga(number);
        else if (type == "ZDA") Zda();
    }

    void Skip(TSkip reason, uint64_t number) {
        ++skipped_;
        builder_.Skip(reason, number);
    }

    void Count(std::string_view type) {
        for (auto& [kind, count] : kinds_)
            if (kind == type) return void(++count);
        if (kinds_.size() < 8) kinds_.emplace_back(std::string(type), 1);
    }

    // A file of sentences without a fix: which ones it holds.
    void SayWhatWasFound() {
        uint64_t total = 0;
        std::string kinds;
        for (const auto& [kind, count] : kinds_) {
            total += count;
            if (!kinds.empty()) kinds += ", ";
            kinds += std::to_string(count) + " " + kind;
        }
        builder_.BreakOff(FileNameText(stream_.File()) + ": no track points with a time and a position: the file holds " +
                          (kinds_.size() == 1 ? kinds + (total == 1 ? " sentence" : " sentences")
                                              : std::to_string(total) + " sentences (" + kinds + ")") +
                          " but no RMC or GGA fix");
    }

    // hhmmss.ss, day, month, year, ...
    void Zda() {
        if (fields_.size() < 5) return;
        const auto time = ParseNmeaTime(fields_[1]);
        const auto day = TryStrToInt(fields_[2]);
        const auto month = TryStrToInt(fields_[3]);
        const auto year = TryStrToInt(fields_[4]);
        if (!time || !day || !month || !year || fields_[4].size() != 4) return;
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", *year, *month, *day);
        if (const auto start = ParseUtcDate(date)) Dated(*start, *time);
    }

    void Dated(TSeconds dayStart, TSeconds timeOfDay) {
        dayStart_ = dayStart;
        dayTime_ = timeOfDay;
    }

    // time, status, lat, N/S, lon, E/W, knots, course, date, ...
    void Rmc(uint64_t number) {
        Flush();
        const auto time = fields_.size() > 1 ? ParseNmeaTime(fields_[1]) : std::nullopt;
        // The GGA before, of another second, was a fix of its own.
        if (pendingGga_ && time && pendingGga_->TimeOfDay == *time) pendingGga_.reset();
        FlushGga();
        lastRmcTime_ = time ? *time : -1;
        if (fields_.size() < 10) return Skip(TSkip::UnreadableLine, number);
        const auto date = ParseNmeaDate(fields_[9]);
        if (time && date) Dated(*date, *time);
        if (fields_[2] == "V") return Skip(TSkip::VoidFix, number);
        if (fields_[2] != "A") return Skip(TSkip::UnreadableLine, number);
        TFix fix;
        fix.Line = number;
        if (!time || !date) return Skip(TSkip::BadTime, number);
        const auto latitude = Degrees(fields_[3], fields_[4], 'S', 'N');
        const auto longitude = Degrees(fields_[5], fields_[6], 'W', 'E');
        if (!latitude || !longitude) return Skip(TSkip::BadPosition, number);
        fix.TimeOfDay = *time;
        fix.Point.Time = *date + *time;
        fix.Point.Latitude = *latitude;
        fix.Point.Longitude = *longitude;
        if (const auto knots = TryStrToFloat(fields_[7]); knots && *knots >= 0) fix.Knots = *knots;
        fix.OwnCourse = fields_[8] == "0.000000";
        if (gga_.TimeOfDay == fix.TimeOfDay) TakeGga(fix);
        pending_ = fix;
    }

    // time, lat, N/S, lon, E/W, quality, satellites, dilution, altitude, M, geoid, M, ...
    void Gga(uint64_t number) {
        FlushGga();
        if (fields_.size() < 12) return;
        TGga gga;
        const auto time = ParseNmeaTime(fields_[1]);
        if (!time) return;
        gga.TimeOfDay = *time;
        if (fields_[6] != "0" && fields_[10] == "M")
            if (const auto altitude = TryStrToFloat(fields_[9])) gga.Altitude = *altitude;
        gga.Own = fields_[6] == "1" && fields_[7] == "00" && fields_[8] == "0.0" && fields_[11] == "0.0";
        gga_ = gga;
        if (pending_ && pending_->TimeOfDay == gga.TimeOfDay) return TakeGga(*pending_);
        if (lastRmcTime_ == gga.TimeOfDay) return;  // an RMC of its second was skipped
        // No RMC of its second: the GGA is a fix of its own unless one follows.
        TFix fix;
        fix.Line = number;
        fix.TimeOfDay = *time;
        fix.Point.Elevation = gga.Altitude;
        fix.Void = fields_[6] == "0" || fields_[6].empty();
        const auto latitude = Degrees(fields_[2], fields_[3], 'S', 'N');
        const auto longitude = Degrees(fields_[4], fields_[5], 'W', 'E');
        fix.Position = latitude && longitude;
        if (fix.Position) {
            fix.Point.Latitude = *latitude;
            fix.Point.Longitude = *longitude;
        }
        pendingGga_ = fix;
    }

    // A GGA fix with no RMC of its second, dated by the last ZDA or RMC
    // before it (a day on when its time of day is earlier: midnight passed).
    void FlushGga() {
        if (!pendingGga_) return;
        TFix fix = *pendingGga_;
        pendingGga_.reset();
        if (fix.Void) return Skip(TSkip::VoidFix, fix.Line);
        if (!fix.Position) return Skip(TSkip::BadPosition, fix.Line);
        if (!dayStart_) {
            if (!undated_++) undatedLine_ = fix.Line;
            return;
        }
        fix.Point.Time = *dayStart_ + fix.TimeOfDay + (fix.TimeOfDay < dayTime_ ? SecondsPerDayWhole : 0);
        pending_ = fix;
        Flush();
    }

    void TakeGga(TFix& fix) {
        fix.Point.Elevation = gga_.Altitude;
        fix.OwnGga = gga_.Own;
        gga_ = TGga{};
    }

    void Flush() {
        if (!pending_) return;
        TFix& fix = *pending_;
        if (!decided_) {
            decided_ = true;
            if (fix.OwnCourse && fix.OwnGga) builder_.SetNative();
        }
        if (std::isfinite(fix.Knots))
            // Our export divided the log's speed by 1.852, whatever its unit: multiplied back and
            // rounded within the six decimals it wrote.
            fix.Point.Speed = builder_.Native() ? RoundHalfEven(fix.Knots * KmPerNauticalMile * 1e5) / 1e5
                                                : fix.Knots * MetresPerSecondPerKnot;
        if (lastTime_ && std::llabs(fix.Point.Time - *lastTime_) > NmeaJourneyGap) builder_.BeginSegment();
        lastTime_ = fix.Point.Time;
        builder_.AddTrackPoint(fix.Point, fix.Line);
        pending_.reset();
    }

    TTrackFileStream& stream_;
    TTrackBuilder& builder_;
    std::vector<std::string_view> fields_;
    std::optional<TFix> pending_;  // an RMC waiting for the GGA of its second
    TGga gga_;                     // the last GGA, for the RMC of its second
    std::optional<TSeconds> lastTime_;
    bool decided_ = false;
    bool started_ = false;          // a sentence was met
    TSeconds lastRmcTime_ = -1;     // the time of day of the last RMC
    std::optional<TFix> pendingGga_;  // a GGA fix waiting for an RMC of its second
    std::optional<TSeconds> dayStart_;  // the last date an RMC or ZDA gave ...
    TSeconds dayTime_ = 0;              // ... and its time of day
    uint64_t undated_ = 0, undatedLine_ = 0;  // GGA fixes with no date before them
    uint64_t skipped_ = 0;
    std::vector<std::pair<std::string, uint64_t>> kinds_;  // the sentence types met, and how often
};

}  // namespace

bool HasNmeaSentence(std::string_view line) {
    for (size_t dollar = line.find('$'); dollar != std::string_view::npos; dollar = line.find('$', dollar + 1)) {
        size_t end = dollar + 1;
        while (end < line.size() && ((line[end] >= 'A' && line[end] <= 'Z') || (line[end] >= '0' && line[end] <= '9')))
            ++end;
        if (end - dollar - 1 >= 5 && end < line.size() && line[end] == ',') return true;
    }
    return false;
}

void ReadNmeaTrack(const std::filesystem::path& file, TTrackBuilder& builder) {
    TTrackFileStream stream(file);
    TNmeaReader(stream, builder).Read();
}

}  // namespace trelvix
