#pragma once
// How the logger records: the fields of each record, the interval, the
// distance and speed criteria, and what happens when its memory is full.
// Each is one log item of the PMTK182 commands: set with PMTK182,1,<item>,
// <value>, asked with PMTK182,2,<item>.
#include "halvo/link/HalvoJobs.h"

#include <cstdint>
#include <string>

namespace trelvix::halvo {

enum TSettingItem : int {
    ItemFormat = 2,    // record format mask, hex
    ItemInterval = 3,  // tenths of a second, 0: off
    ItemDistance = 4,  // tenths of a metre, 0: off
    ItemSpeed = 5,     // tenths of km/h, 0: off
    ItemWhenFull = 6,  // 1 overwrite the oldest, 2 stop
};
constexpr int FirstItem = ItemFormat, LastItem = ItemWhenFull;
constexpr uint32_t ItemBit(int item) { return 1u << item; }
constexpr uint32_t AllItems = ItemBit(ItemFormat) | ItemBit(ItemInterval) | ItemBit(ItemDistance) |
                              ItemBit(ItemSpeed) | ItemBit(ItemWhenFull);

struct TLoggerSettings {
    uint32_t Format = 0;
    uint32_t Interval = 0;  // tenths of a second
    uint32_t Distance = 0;  // tenths of a metre
    uint32_t Speed = 0;     // tenths of km/h
    uint32_t WhenFull = 1;  // 1 overwrite, 2 stop

    uint32_t Value(int item) const;
    void SetValue(int item, uint32_t value);
};

// The limits we hold a setting to; a logger may refuse less.
constexpr uint32_t MaxInterval = 99999;  // 9999.9 s
constexpr uint32_t MaxDistance = 99999;  // 9999.9 m
constexpr uint32_t MaxSpeed = 9999;      // 999.9 km/h

// Why the items of `which` in `s` cannot be sent (out of range, a format
// without time or position, bits we do not know), or an empty text.
std::string SettingsRangeError(const TLoggerSettings& s, uint32_t which);
// The item's value as the command carries it, and back.
std::string ItemText(int item, uint32_t value);

// Asks the logger for every item. Result 0 or a THalvoResult.
TJobOutcome QueryLoggerSettings(const TLinkRequest& request, TLoggerSettings& out);
// Sets the items of `which` (ItemBit). Checked before the logger is touched;
// when the logger refuses one, those already set are put back as they were
// and the message names the refused item and value.
TJobOutcome ApplyLoggerSettings(const TLinkRequest& request, const TLoggerSettings& settings, uint32_t which);

}  // namespace trelvix::halvo
