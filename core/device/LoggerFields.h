#pragma once
// The fields an MTK logger can put in each record, by name, for the places
// a user names them (trelvix-tool logger, the logger settings dialog): bit
// n of the record format mask is the n-th name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

// UTC, VALID, LAT, LON, HEIGHT, SPEED, HEADING, DSTA, DAGE, PDOP, HDOP,
// VDOP, NSAT, SID, ELEVATION, AZIMUTH, SNR, RCR, MILLISECOND, DISTANCE.
const std::vector<std::string_view>& LoggerFieldNames();
// "UTC,VALID,LAT,LON"; bits without a name as "0x100000".
std::string LoggerFieldsText(uint32_t mask);
// Names separated by commas (any case, blanks around them allowed), or a
// hex mask ("0x2003F"); nullopt for an unknown name or an empty list.
std::optional<uint32_t> ParseLoggerFields(std::string_view text);

// Tenths as "5.0": the interval in seconds, the distance in metres, the
// speed in km/h.
std::string TenthsText(uint32_t tenths);
// "5", "0.5", "12.3" as tenths; nullopt for a negative number, more than one
// decimal, or a value beyond 32 bits.
std::optional<uint32_t> ParseTenths(std::string_view text);

}  // namespace trelvix
