#pragma once
// NMEA 0183 sentences: every RMC fix (any talker: GP, GN, GL, ...) a track
// point, its altitude from the GGA of the same second (before or after it),
// a new journey after a gap of more than 30 minutes. Lines whose checksum
// does not match and fixes marked void are skipped and counted; other
// sentences are passed over. A file of our own NMEA export (its fixed
// course, satellite and dilution fields) carries the log's stored values
// and is read as they are.
#include "core/import/TTrackBuilder.h"

#include <filesystem>

namespace trelvix {

constexpr TSeconds NmeaJourneyGap = 30 * 60;

void ReadNmeaTrack(const std::filesystem::path& file, TTrackBuilder& builder);

}  // namespace trelvix
