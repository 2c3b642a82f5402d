/*
 * Turns the zone setting into either a fixed offset or a CCTZ zone loaded from tzdata, finds the
 * system's zone, and converts between UTC seconds and the log's day-count date-times. Parse tries
 * a signed clock offset, then decimal hours, then an IANA name. For an unknown name it ranks near
 * names from ZoneNames by edit distance and puts them in the error. TJourneyOffsets fixes each
 * journey's offset from its first local time through LookupLocal, and round-trips that map through
 * the sidecar text with the same signed-clock parser.
 */
#include "core/app/TimeZone.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace trelvix {

namespace {

constexpr int32_t QuarterHour = 15 * 60;
constexpr int32_t MaxOffset = 14 * 3600;
constexpr TUnixSeconds DayZeroToUnix = 25569LL * 86400;  // 1899-12-30 to 1970-01-01
constexpr const char* ZoneInfo = "/usr/share/zoneinfo";

using TSysSeconds = std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds>;

// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A zone name as tzdata spells them: no path tricks, nothing but its letters.
bool PlausibleName(std::string_view name) {
    // Names such as "/etc/x" or "a/../b" are refused here before they reach load_time_zone, which
    // reads them as paths.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
    });
}

// "+05:30", "-0330", "+05": a signed offset of hours and minutes.
std::optional<int32_t> ParseSignedClock(std::string_view text) {
    // Hours are not range-checked here; Parse applies MaxOffset. "+05:30" skips the colon at index
    // 3 and leaves "0530". "+05" leaves "05". "+5" is too short and falls through to ParseHours.
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    std::string digits;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':' && i == 3) continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        digits.push_back(text[i]);
    }
    if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
    // A colon needs four digits after it, so "+05:" is rejected.
    if (text.size() > 3 && text[3] == ':' && digits.size() != 4) return std::nullopt;
    const int hours = std::stoi(digits.substr(0, 2));
    const int minutes = digits.size() == 4 ? std::stoi(digits.substr(2)) : 0;
    if (minutes >= 60) return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

// "2", "-3.5", "+5.75": hours as a number.
std::optional<int32_t> ParseHours(std::string_view text) {
    std::string s(text);
    // Only sign, point and digit characters pass, so strtod cannot read "inf", "nan" or hex. The
    // end check then rejects trailing text.
    if (s.empty() || s.find_first_not_of("+-.0123456789") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double hours = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(hours) || std::fabs(hours) > 24) return std::nullopt;
    const double seconds = hours * 3600;
    // Hours that do not come to a whole second are refused. For example, "0.0001" gives 0.36 s.
    // "-3.5" gives -12600 and "+5.75" gives 20700.
    if (std::fabs(seconds - std::round(seconds)) > 1e-6) return std::nullopt;
    return static_cast<int32_t>(std::lround(seconds));
}

// Levenshtein distance kept in a single row. Before row[j] is overwritten, diagonal holds the
// previous row's value at j-1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The IANA name a path into the zoneinfo tree stands for.
std::optional<std::string> NameInZoneInfo(const std::string& path) {
    // "/usr/share/zoneinfo/posix/Europe/Berlin" gives "Europe/Berlin". The last "zoneinfo/" in the
    // path is the one used, and at most one "posix/" and then one "right/" prefix is removed.
    const std::string marker = "zoneinfo/";
    const size_t at = path.rfind(marker);
    if (at == std::string::npos) return std::nullopt;
    std::string name = path.substr(at + marker.size());
    for (const char* prefix : {"posix/", "right/"})
        if (name.rfind(prefix, 0) == 0) name.erase(0, std::string(prefix).size());
    return name;
}

}  // namespace

// Held through a shared_ptr, so copies of a TTimeZone share one loaded zone.
struct TTimeZone::TRules {
    cctz::time_zone Zone;
};

// The default is fixed (rules_ null, offset 0). Because operator== compares names only, it equals
// Fixed(0).
TTimeZone::TTimeZone() : name_("+00:00") {}

TTimeZone TTimeZone::Fixed(int32_t offsetSeconds) {
    TTimeZone zone;
    zone.fixed_ = offsetSeconds;
    zone.name_ = OffsetText(offsetSeconds);
    return zone;
}

std::optional<TTimeZone> TTimeZone::Parse(std::string_view text, std::string* error) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    auto fail = [&](std::string why) -> std::optional<TTimeZone> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.empty()) return fail("no time zone given");
    std::optional<int32_t> offset = ParseSignedClock(text);
    if (!offset) offset = ParseHours(text);
    if (offset) {
        // "5.1" hours is 18360 s, which leaves 360 s over a quarter hour and is refused. "+14:15"
        // is a whole number of quarter hours but lies past MaxOffset.
        if (*offset % QuarterHour != 0 || std::abs(*offset) > MaxOffset)
            return fail("the offset " + std::string(text) + " is not a whole number of quarter hours from -14:00 to +14:00");
        return Fixed(*offset);
    }
    cctz::time_zone zone;
    if (!PlausibleName(text) || !cctz::load_time_zone(std::string(text), &zone)) {
        std::string why = "unknown time zone '" + std::string(text) + "'";
        // The text is lowercased for the ranking, so a case slip such as "europe/berlin" is
        // suggested back with its proper spelling.
        const std::vector<std::string> close = CloseNames(text);
        if (!close.empty()) {
            why += " (did you mean ";
            for (size_t i = 0; i < close.size(); ++i) why += (i ? ", " : "") + close[i];
            why += "?)";
        }
        return fail(why);
    }
    TTimeZone result;
    result.name_ = std::string(text);
    result.rules_ = std::make_shared<TRules>(TRules{zone});
    return result;
}

TTimeZone TTimeZone::System() {
    // A leading ':' in TZ is dropped. An absolute path is reduced to the name it stands for inside
    // the zoneinfo tree. If Parse rejects TZ, the lookup goes on to /etc/localtime.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (name.rfind('/', 0) == 0) {
            if (auto inTree = NameInZoneInfo(name)) name = *inTree;
        }
        if (auto zone = Parse(name)) return *zone;
    }
    std::error_code ec;
    const std::filesystem::path link = "/etc/localtime";
    if (std::filesystem::is_symlink(link, ec)) {
        const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
        if (auto name = NameInZoneInfo(target.string()))
            if (auto zone = Parse(*name)) return *zone;
    }
    // The first line of /etc/timezone is the third source. After it comes "UTC" from tzdata, and
    // if even that fails to load, the fixed default.
    std::ifstream timezoneFile("/etc/timezone");
    std::string name;
    if (timezoneFile && std::getline(timezoneFile, name))
        if (auto zone = Parse(name)) return *zone;
    if (auto utc = Parse("UTC")) return *utc;
    return TTimeZone();
}

int32_t TTimeZone::OffsetAt(TUnixSeconds utc) const {
    if (!rules_) return fixed_;
    return rules_->Zone.lookup(TSysSeconds(std::chrono::seconds(utc))).offset;
}

TTimeZone::TLocalLookup TTimeZone::LookupLocal(TUnixSeconds local) const {
    if (!rules_) return {TLocalKind::Unique, fixed_, fixed_};
    // civil_second() is the 1970 epoch, so adding the wall seconds gives the civil time that
    // `local` counts.
    const cctz::civil_second civil = cctz::civil_second() + local;  // 1970-01-01 00:00:00 plus the seconds
    const cctz::time_zone::civil_lookup found = rules_->Zone.lookup(civil);
    auto offsetBy = [&](const TSysSeconds& instant) {
        // The offset is wall seconds minus the UTC instant CCTZ chose. At a change from +01:00 to
        // +02:00, a skipped 02:30 gives pre 3600 and post 7200. A repeated hour gives the reverse.
        return static_cast<int32_t>(local - instant.time_since_epoch().count());
    };
    switch (found.kind) {
    case cctz::time_zone::civil_lookup::UNIQUE: {
        const int32_t o = offsetBy(found.pre);
        return {TLocalKind::Unique, o, o};
    }
    case cctz::time_zone::civil_lookup::SKIPPED:
        // pre: read with the offset before the change; post: with the one after.
        return {TLocalKind::Skipped, offsetBy(found.pre), offsetBy(found.post)};
    case cctz::time_zone::civil_lookup::REPEATED:
        return {TLocalKind::Repeated, offsetBy(found.pre), offsetBy(found.post)};
    }
    // This is reached only for a kind outside the three cases, and yields Unique with offset 0.
    return {};
}

std::string TTimeZone::Label(TUnixSeconds utc) const {
    const std::string offset = "UTC" + OffsetText(OffsetAt(utc));
    return IsFixed() ? offset : name_ + " (" + offset + ")";
}

std::string TTimeZone::OffsetText(int32_t offsetSeconds) {
    // Leftover seconds are truncated: 59 s prints as "+00:00". Parse only makes quarter-hour
    // offsets, which all print exactly.
    const int32_t minutes = std::abs(offsetSeconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::vector<std::string> TTimeZone::ZoneNames() {
    static std::once_flag once;
    static std::vector<std::string> names;
    // call_once loads the list once, even across threads. Every call then returns a copy.
    std::call_once(once, [] {
        // tzdata.zi lists every zone ("Z name ...") and link ("L target name").
        std::ifstream zi(std::string(ZoneInfo) + "/tzdata.zi");
        std::string line;
        while (std::getline(zi, line)) {
            std::istringstream words(line);
            std::string kind, first, second;
            words >> kind >> first;
            if (kind == "Z") names.push_back(first);
            else if (kind == "L" && (words >> second)) names.push_back(second);
        }
        // If tzdata.zi is missing or unreadable, the list is just "UTC". Duplicates are removed
        // because a name can appear as both a zone and a link.
        if (names.empty()) names = {"UTC"};
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    });
    return names;
}

std::vector<std::string> TTimeZone::CloseNames(std::string_view text, size_t count) {
    const std::string wanted = Lower(text);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string& name : ZoneNames()) {
        const std::string lower = Lower(name);
        const size_t slash = lower.rfind('/');
        const std::string city = slash == std::string::npos ? lower : lower.substr(slash + 1);
        // The city part scores one more than an exact match on the whole name. So "berlin" against
        // "Europe/Berlin" scores 0 + 1 = 1, which is under the limit max(2, 6 / 3) = 2.
        size_t score = std::min(EditDistance(wanted, lower), EditDistance(wanted, city) + 1);
        // Any name containing the text scores at most 1, provided the text has at least three
        // letters.
        if (wanted.size() >= 3 && lower.find(wanted) != std::string::npos) score = std::min<size_t>(score, 1);
        if (score <= std::max<size_t>(2, wanted.size() / 3)) scored.emplace_back(score, name);
    }
    // The stable sort keeps equal scores in ZoneNames' alphabetical order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && out.size() < count; ++i) out.push_back(scored[i].second);
    return out;
}

TDateTime LocalDateTime(TUnixSeconds utc, int32_t offsetSeconds) {
    const TUnixSeconds time = utc + offsetSeconds + DayZeroToUnix;
    // Integer division truncates toward zero, so a negative second is folded into the previous
    // day. For example, time -1 becomes day -1 at second 86399.
    TUnixSeconds days = time / 86400, second = time % 86400;
    if (second < 0) {
        second += 86400;
        --days;
    }
    return static_cast<double>(days) +
           EncodeTime(static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
}

const TDateTimeParts& TUtcParts::Of(TUnixSeconds utc) {
    // The utc >= 0 guard keeps negative times out of the cache, where truncating division and a
    // negative remainder would mix minutes. Since utc / 60 is never -1 there, NoMinute never
    // matches. After decoding 125 (minute 2), a call for 170 only sets the second to 50.
    if (utc >= 0 && utc / 60 == minute_) {
        // Within a minute only the second differs.
        parts_.second = static_cast<int>(utc % 60);
        return parts_;
    }
    parts_ = DecodeDateTime(LocalDateTime(utc, 0));
    minute_ = utc >= 0 ? utc / 60 : NoMinute;
    return parts_;
}

// Rounding to the nearest second takes out the error of the double day fraction, so
// WallSeconds(LocalDateTime(u, 0)) gives back u.
TUnixSeconds WallSeconds(TDateTime local) { return std::llround(local * SecondsPerDay) - DayZeroToUnix; }

// Wall 12:00 with offset +7200 gives 10:00 UTC.
TUnixSeconds UtcOfLocal(TDateTime local, int32_t offsetSeconds) { return WallSeconds(local) - offsetSeconds; }

std::optional<int32_t> TJourneyOffsets::Find(int32_t journey) const {
    const auto it = offsets_.find(journey);
    if (it == offsets_.end()) return std::nullopt;
    return it->second;
}

int32_t TJourneyOffsets::Take(int32_t journey, TDateTime firstLocal) {
    if (auto known = Find(journey)) return *known;
    // Offset is the pre-change reading. A first point in a repeated hour therefore takes the
    // earlier, summer offset, and one in a skipped hour takes the offset in force before the jump.
    const int32_t offset = zone_.LookupLocal(WallSeconds(firstLocal)).Offset;
    offsets_[journey] = offset;
    return offset;
}

int32_t TJourneyOffsets::OffsetOf(int32_t journey, TDateTime local) const {
    if (auto known = Find(journey)) return *known;
    // The same lookup as Take, but nothing is recorded, so it can be const.
    return zone_.LookupLocal(WallSeconds(local)).Offset;
}

std::string TJourneyOffsets::Text() const {
    std::string text = "# The UTC offset (local time minus UTC) each journey of the log beside was written with.\r\n";
    text += "zone=" + zone_.Name() + "\r\n";
    // std::map writes the journeys in ascending order. Offsets print to the minute, and the
    // "+hh:mm" form is one that Parse's signed-clock reader takes back.
    for (const auto& [journey, offset] : offsets_) text += std::to_string(journey) + "=" + TTimeZone::OffsetText(offset) + "\r\n";
    return text;
}

std::optional<TJourneyOffsets> TJourneyOffsets::Parse(std::string_view text) {
    TJourneyOffsets result;
    bool zoneSeen = false;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // Lines ending in either CRLF, as written by Text, or bare LF are accepted.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        // Any line other than a blank, a comment or a key=value rejects the whole text.
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "zone") {
            auto zone = TTimeZone::Parse(value);
            if (!zone) return std::nullopt;
            // With several zone lines, the last one wins. A repeated journey key also keeps its
            // last offset.
            result.zone_ = *zone;
            zoneSeen = true;
            continue;
        }
        int32_t journey = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), journey);
        const std::optional<int32_t> offset = ParseSignedClock(value);
        // The key must be a whole int32 with no sign or spaces. The value must be a signed clock;
        // decimal hours are not accepted here, and it is not checked against quarter hours.
        if (ec != std::errc() || end != key.data() + key.size() || !offset) return std::nullopt;
        result.offsets_[journey] = *offset;
    }
    // A text with journey lines but no zone line is refused.
    if (!zoneSeen) return std::nullopt;
    return result;
}

std::string ZoneSidecarName(const std::string& logPath) { return logPath + ".zone"; }

}  // namespace trelvix
