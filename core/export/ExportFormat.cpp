/*
 * Maps export formats to names and extensions: ExportFormatNamed numbers nav, csv, gpx, nmea and
 * kml as 1 to 5, with 0 for unknown. SafeFileName replaces spaces, colons and slashes with dashes.
 */
#include "core/export/ExportFormat.h"

#include <string>

namespace trelvix {

namespace {
constexpr std::string_view Names[] = {"nav", "csv", "gpx", "nmea", "kml"};
constexpr std::string_view Extensions[] = {".nav", ".csv", ".gpx", ".nmea", ".kml"};
}  // namespace

std::string_view ExportExtension(int32_t format) {
    // Format numbers start at 1, hence index format - 1; anything out of range gives an empty
    // view.
    return format >= ExportNav && format <= ExportKml ? Extensions[format - 1] : std::string_view();
}

int32_t ExportFormatNamed(std::string_view name) {
    for (int32_t i = 0; i < 5; ++i)
        if (Names[i] == name) return i + 1;
    return 0;
}

std::string SafeFileName(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (c == ' ' || c == ':' || c == '/') c = '-';
    return safe;
}

}  // namespace trelvix
