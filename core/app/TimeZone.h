#pragma once
// The program's one time zone: an IANA zone (its rules read from the
// system's tzdata through CCTZ) or a fixed offset in quarter hours. It turns
// a logger's UTC into the local time the log keeps, and back.
//
// A journey keeps the offset of its first point, so its times never step
// back at the autumn change; TJourneyOffsets holds those offsets, which is
// what brings every point's UTC back exactly.
#include "core/app/DateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

// Seconds since 1970-01-01 00:00 UTC.
using TUnixSeconds = int64_t;

class TTimeZone {
public:
    // UTC.
    TTimeZone();

    // "Europe/Berlin", "UTC", "+05:30", "-03:30", "+0530", or hours as a
    // number ("2", "-3.5"). A fixed offset is a whole number of quarter hours
    // from -14:00 to +14:00. Empty with `error` set otherwise; an unknown
    // name's error suggests close names.
    static std::optional<TTimeZone> Parse(std::string_view text, std::string* error = nullptr);
    static TTimeZone Fixed(int32_t offsetSeconds);
    // The system's zone: TZ, else /etc/localtime; UTC when neither names one.
    static TTimeZone System();

    // The setting's text: the IANA name, or "+05:30" for a fixed offset.
    const std::string& Name() const { return name_; }
    bool IsFixed() const { return !rules_; }
    // Local time minus UTC at that instant, in seconds.
    int32_t OffsetAt(TUnixSeconds utc) const;

    // How a local (wall-clock) time maps to UTC in this zone.
    enum class TLocalKind { Unique, Skipped, Repeated };
    struct TLocalLookup {
        TLocalKind Kind = TLocalKind::Unique;
        int32_t Offset = 0;       // the offset before a change (the only one when Unique)
        int32_t LaterOffset = 0;  // the offset after a change (= Offset when Unique)
    };
    // `local`: the wall-clock time counted as if it were UTC seconds.
    TLocalLookup LookupLocal(TUnixSeconds local) const;

    // "Europe/Berlin (UTC+02:00)": the name and the offset in force at `utc`.
    std::string Label(TUnixSeconds utc) const;

    // "+05:30", "-03:30", "+00:00".
    static std::string OffsetText(int32_t offsetSeconds);
    // The IANA names tzdata knows (zones and links), sorted.
    static std::vector<std::string> ZoneNames();
    // Up to `count` known names closest to `text` (spelling, case ignored).
    static std::vector<std::string> CloseNames(std::string_view text, size_t count = 3);

    bool operator==(const TTimeZone& o) const { return name_ == o.name_; }

private:
    struct TRules;
    std::string name_;
    int32_t fixed_ = 0;
    std::shared_ptr<const TRules> rules_;  // null for a fixed offset
};

// The log's date-time of a UTC instant moved by `offsetSeconds`, and back:
// exact whole seconds, the same values the log reader gives for the text.
TDateTime LocalDateTime(TUnixSeconds utc, int32_t offsetSeconds);
TUnixSeconds UtcOfLocal(TDateTime local, int32_t offsetSeconds);
// A log date-time as wall-clock seconds (counted as if UTC) and back.
TUnixSeconds WallSeconds(TDateTime local);

// DecodeDateTime(LocalDateTime(utc, 0)) for one time after another, decoded
// in full once a minute: an export asks for a million times a second apart.
class TUtcParts {
public:
    const TDateTimeParts& Of(TUnixSeconds utc);

private:
    static constexpr TUnixSeconds NoMinute = -1;
    TUnixSeconds minute_ = NoMinute;  // utc / 60 of parts_, for a time from 1970 on
    TDateTimeParts parts_;
};

// The offset each journey of a log keeps: local time minus UTC of the
// journey's first point. A journey not listed takes the zone's offset as
// its first local time reads (the earlier reading in a repeated hour).
class TJourneyOffsets {
public:
    TJourneyOffsets() = default;
    explicit TJourneyOffsets(TTimeZone zone) : zone_(std::move(zone)) {}

    const TTimeZone& Zone() const { return zone_; }
    void SetZone(TTimeZone zone) { zone_ = std::move(zone); }
    void Set(int32_t journey, int32_t offsetSeconds) { offsets_[journey] = offsetSeconds; }
    std::optional<int32_t> Find(int32_t journey) const;
    // The journey's offset, noting one from `firstLocal` when it has none yet.
    int32_t Take(int32_t journey, TDateTime firstLocal);
    // The offset of a journey that may not be known: the noted one, else
    // the zone's for `local`.
    int32_t OffsetOf(int32_t journey, TDateTime local) const;
    const std::map<int32_t, int32_t>& All() const { return offsets_; }
    void Clear() { offsets_.clear(); }

    // The sidecar beside a log ("gps_log.nav.zone"): the zone's name, then
    // one "journey=offset" line each. Parse returns nullopt for a text that
    // is not one.
    std::string Text() const;
    static std::optional<TJourneyOffsets> Parse(std::string_view text);

private:
    TTimeZone zone_;
    std::map<int32_t, int32_t> offsets_;
};

// The sidecar's path beside a log.
std::string ZoneSidecarName(const std::string& logPath);

}  // namespace trelvix
