#pragma once
// What a KMZ export needs from its caller: the archive's full file name, the
// application title (which names the document and its KML entry), the
// record interval from the main window's box, and where Google Earth fetches
// the map service's icons. The times' UTC comes from the log's journey
// offsets, not from a box.
#include "core/export/TKMZ.h"
#include "core/app/TRegistryStore.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace trelvix {

struct TKmzJob {
    std::filesystem::path Archive;  // replaced whole when it exists
    std::string Title = "Trelvix";
    int32_t RecordInterval = 1;     // below 1 counts as 1
    std::string IconAddress = TKMZ::DefaultIconAddress;

    // Registry value in the settings key naming another icon address.
    static constexpr const char* IconAddressValue = "KmzIconAddress";
};

// The icon address from the settings key: a missing, empty or unreadable
// value keeps the default; a final "/" is dropped.
std::string ReadKmzIconAddress(const TRegistryStore& machine, const std::string& keyPath);

}  // namespace trelvix
