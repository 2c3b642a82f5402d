/*
 * Reads and writes the logger's five recording settings over the link. SettingsRangeError checks
 * the chosen items against fixed limits before any command is sent, and QueryLoggerSettings and
 * ApplyLoggerSettings then run inside WithLogger, which turns link failures into the outcome.
 * ApplyLoggerSettings first reads every item, sends only the chosen items whose value differs, and
 * records each confirmed item in order, so that after a refusal or a dropped line it can set them
 * back to the values it read first. Shown formats values for messages; ItemText formats them for
 * the command.
 */
#include "halvo/link/LoggerSettings.h"

#include "core/app/PrintableText.h"
#include "halvo/link/MemoryFetch.h"
#include "halvo/log/MtkLogFormat.h"

#include <cstdio>
#include <vector>

namespace trelvix::halvo {
namespace {

// Any number outside the five items falls through to the generic "setting".
const char* ItemName(int item) {
    switch (item) {
    case ItemFormat: return "record format";
    case ItemInterval: return "interval";
    case ItemDistance: return "distance";
    case ItemSpeed: return "speed";
    case ItemWhenFull: return "when-full method";
    }
    return "setting";
}

// The value as a user gave it: "5.0 s", "overwrite".
std::string Shown(int item, uint32_t v) {
    char text[48];
    switch (item) {
    // The format mask is shown without padding here; ItemText pads it to eight digits for the
    // command.
    case ItemFormat: std::snprintf(text, sizeof text, "%X", v); break;
    // Tenths are split into whole and fraction: 50 gives "5.0 s", 12345 gives "1234.5 s".
    case ItemInterval: std::snprintf(text, sizeof text, "%u.%u s", v / 10, v % 10); break;
    case ItemDistance: std::snprintf(text, sizeof text, "%u.%u m", v / 10, v % 10); break;
    case ItemSpeed: std::snprintf(text, sizeof text, "%u.%u km/h", v / 10, v % 10); break;
    // WhenFull, and any unknown item, names 1 and 2 and shows other values bare: 3 gives "3".
    default: return v == 1 ? "overwrite" : v == 2 ? "stop" : std::to_string(v);
    }
    return text;
}

// A decimal answer of at most nine digits; anything else is damaged data.
uint32_t DecimalAnswer(const std::string& text, int item) {
    uint32_t v = 0;
    // Nine digits keep the value at most 999999999, so v * 10 + digit never overflows uint32_t; an
    // empty answer is refused rather than read as 0.
    if (text.empty() || text.size() > 9)
        throw ELinkError(TLinkFailure::BadData, std::string("The logger's ") + ItemName(item) + " is not a number: \"" + PrintableText(text) + "\"");
    for (char c : text) {
        if (c < '0' || c > '9')
            throw ELinkError(TLinkFailure::BadData, std::string("The logger's ") + ItemName(item) + " is not a number: \"" + PrintableText(text) + "\"");
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return v;
}

// A failed outcome built without touching the logger; all other fields keep their defaults.
TJobOutcome Refused(int result, std::string message) {
    TJobOutcome o;
    o.Result = result;
    o.Message = std::move(message);
    return o;
}

}  // namespace

uint32_t TLoggerSettings::Value(int item) const {
    // Any item other than the four named ones maps to WhenFull, so callers must stay within
    // FirstItem..LastItem; SetValue below does the same.
    switch (item) {
    case ItemFormat: return Format;
    case ItemInterval: return Interval;
    case ItemDistance: return Distance;
    case ItemSpeed: return Speed;
    default: return WhenFull;
    }
}

void TLoggerSettings::SetValue(int item, uint32_t value) {
    switch (item) {
    case ItemFormat: Format = value; break;
    case ItemInterval: Interval = value; break;
    case ItemDistance: Distance = value; break;
    case ItemSpeed: Speed = value; break;
    default: WhenFull = value; break;
    }
}

// The format goes out as eight upper-case hex digits (0x3D gives "0000003D"), every other item as
// plain decimal tenths (an interval of 5 s is "50").
std::string ItemText(int item, uint32_t value) {
    if (item != ItemFormat) return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string SettingsRangeError(const TLoggerSettings& s, uint32_t which) {
    // AllItems covers only bits 2 to 6, so a mask such as ItemBit(7) is refused before any value
    // is looked at.
    if (which & ~AllItems) return "Unknown logger settings asked for";
    // The format is checked only when its bit is chosen: unknown field bits first, then the three
    // fields every record needs.
    if (which & ItemBit(ItemFormat)) {
        if (s.Format & ~KnownFields) return "The record format has fields this program does not know: " + Shown(ItemFormat, s.Format);
        const uint32_t needed = FieldUtc | FieldLatitude | FieldLongitude;
        if ((s.Format & needed) != needed)
            return "The record format must hold the time, the latitude and the longitude (" + Shown(ItemFormat, s.Format) +
                   " lacks one)";
    }
    // The interval must be at least 0.1 s and WhenFull only 1 or 2; distance and speed may be 0.
    const struct {
        int Item;
        uint32_t Min, Max;
    } limits[] = {{ItemInterval, 1, MaxInterval}, {ItemDistance, 0, MaxDistance}, {ItemSpeed, 0, MaxSpeed},
                  {ItemWhenFull, 1, 2}};
    for (const auto& l : limits) {
        if (!(which & ItemBit(l.Item))) continue;
        const uint32_t v = s.Value(l.Item);
        // The first failing item in table order is reported, e.g. a chosen speed of 10000 gives
        // "The speed 1000.0 km/h is out of range (0.0 km/h to 999.9 km/h)".
        if (v < l.Min || v > l.Max)
            return std::string("The ") + ItemName(l.Item) + " " + Shown(l.Item, v) + " is out of range (" +
                   Shown(l.Item, l.Min) + " to " + Shown(l.Item, l.Max) + ")";
    }
    // An empty text means every chosen item passes; which = 0 always passes.
    return {};
}

namespace {

// Every item, asked of the logger.
TLoggerSettings ReadSettings(TMtkClient& client) {
    TLoggerSettings s;
    for (int item = FirstItem; item <= LastItem; ++item) {
        // One query per item, 2 through 6; a damaged answer throws ELinkError BadData, so no
        // partly filled settings come back.
        const std::string text = client.Query(item);
        // The format is a mask in hex; the other items are decimal numbers.
        s.SetValue(item, item == ItemFormat ? static_cast<uint32_t>(HexAnswer(text, ItemName(item)))
                                            : DecimalAnswer(text, item));
    }
    return s;
}

// Sets `item` back to `value`; false when the logger did not confirm it.
bool PutBack(TMtkClient& client, int item, uint32_t value) {
    // Only ELinkError is caught; any other exception leaves through PutBack.
    try {
        client.SetItem(item, ItemText(item, value));
        return true;
    } catch (const ELinkError&) {
        return false;
    }
}

}  // namespace

TJobOutcome QueryLoggerSettings(const TLinkRequest& request, TLoggerSettings& out) {
    return WithLogger(request, [&](TMtkClient& client, const std::string&) {
        // `out` is assigned only after every item was read, so on any failure it stays as the
        // caller left it.
        out = ReadSettings(client);
        return TJobOutcome{};
    });
}

TJobOutcome ApplyLoggerSettings(const TLinkRequest& request, const TLoggerSettings& settings, uint32_t which) {
    // The check runs before WithLogger, so a bad argument returns without opening any port.
    if (std::string why = SettingsRangeError(settings, which); !why.empty()) return Refused(HalvoBadArgument, why);
    return WithLogger(request, [&](TMtkClient& client, const std::string& device) {
        // The values read first are both the baseline for skipping unchanged items and what gets
        // restored.
        const TLoggerSettings before = ReadSettings(client);
        // Items the logger confirmed, in the order sent; only these are put back.
        std::vector<int> done;
        for (int item = FirstItem; item <= LastItem; ++item) {
            if (!(which & ItemBit(item)) || before.Value(item) == settings.Value(item)) continue;
            try {
                client.SetItem(item, ItemText(item, settings.Value(item)));
            } catch (const ELinkError& e) {
                // The refused item is not in `done`, so only earlier items are restored; each one
                // that fails to go back is appended to the message with its old value.
                if (e.Kind() == TLinkFailure::BadData) {
                    // Nothing else changes: what was set goes back.
                    std::string undo;
                    for (int set : done)
                        if (!PutBack(client, set, before.Value(set)))
                            undo += std::string("; the ") + ItemName(set) + " could not be put back to " +
                                    Shown(set, before.Value(set));
                    return Refused(HalvoBadData, std::string("The logger refused the ") + ItemName(item) + " " +
                                                     Shown(item, settings.Value(item)) + " (" + device + ")" + undo);
                }
                // Any other failure kind propagates at once and nothing is put back.
                if (e.Kind() != TLinkFailure::Timeout && e.Kind() != TLinkFailure::Lost) throw;
                // The line dropped after the command: the logger may have
                // taken it. That item and those set before it go back; what
                // cannot is named with its new and its old value.
                done.push_back(item);
                std::string changed;
                for (int set : done) {
                    if (PutBack(client, set, before.Value(set))) continue;
                    changed += std::string(changed.empty() ? "" : ", ") + "the " + ItemName(set) +
                               (set == item ? " may be " : " is ") + Shown(set, settings.Value(set)) + " (it was " +
                               Shown(set, before.Value(set)) + ")";
                }
                // The same kind is thrown again so WithLogger reports it as a timeout or a lost
                // line, the message telling what was sent and what stayed changed.
                throw ELinkError(e.Kind(), e.what() + std::string(" after the ") + ItemName(item) + " " +
                                               Shown(item, settings.Value(item)) + " was sent" +
                                               (changed.empty() ? "; every setting was put back as it was"
                                                                : "; not put back: " + changed));
            }
            // Recorded only after SetItem returned, i.e. after the logger confirmed it.
            done.push_back(item);
        }
        // Success, including when nothing needed sending: Result 0 and an empty message.
        return TJobOutcome{};
    });
}

}  // namespace trelvix::halvo
