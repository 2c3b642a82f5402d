#pragma once
// The export formats: the 1-based filter index of the save dialog, whose
// filter lists them in this order.
#include <cstdint>
#include <string>
#include <string_view>

namespace trelvix {

enum TExportFormat : int32_t { ExportNav = 1, ExportCsv = 2, ExportGpx = 3, ExportNmea = 4, ExportKml = 5 };

constexpr const char* SaveDialogFilter = "nav|*.nav|csv|*.csv|gpx|*.gpx|nmea|*.nmea|kml|*.kml";

// ".nav" ... ".kml"; empty for a number that is no export format.
std::string_view ExportExtension(int32_t format);
// The format named "nav" ... "kml", or 0.
int32_t ExportFormatNamed(std::string_view name);

// Every space, ":" and "/" replaced by "-", for a proposed file name.
std::string SafeFileName(std::string_view text);

}  // namespace trelvix
