#pragma once
// NMEA 0183 sentences: every RMC fix (any talker: GP, GN, GL, ...) a track
// point, its altitude from the GGA of the same second (before or after it),
// a new journey after a gap of more than 30 minutes. A GGA fix with no RMC
// of its second is a point of its own, dated by the last ZDA or RMC before it.
// Lines before the first sentence (a recording program's own) and what
// stands before the "$" of a line (a time stamp, a counter) are passed
// over. Lines whose checksum does not match and fixes marked void are
// skipped and counted; other sentences are passed over. A file of our own
// NMEA export (its fixed course, satellite and dilution fields) carries the
// log's stored values and is read as they are.
#include "core/import/TTrackBuilder.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

constexpr TSeconds NmeaJourneyGap = 30 * 60;

// The line holds a sentence: "$", an address of five letters or digits or
// more, and a comma.
bool HasNmeaSentence(std::string_view line);

void ReadNmeaTrack(const std::filesystem::path& file, TTrackBuilder& builder);

}  // namespace trelvix
