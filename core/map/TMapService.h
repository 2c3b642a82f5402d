#pragma once
// Where the map page finds its map service: the base address of the script
// API and of the marker pictures, and the tile server the API draws under
// the track. By default the program's own service (served by the ui under
// its own URL scheme) with tiles from OpenStreetMap; both can be set in the
// settings key.
#include "core/app/TRegistryStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvix {

struct TMapService {
    static constexpr const char* BuiltInScheme = "trelvix-map";
    static constexpr const char* BuiltInAddress = "trelvix-map://local";
    static constexpr const char* DefaultTileServer = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

    // Paths below the base address.
    static constexpr const char* ApiPath = "/maps";
    static constexpr const char* PhotoIconPath = "/mapfiles/kml/shapes/camera_maps.png";
    static constexpr const char* PhotoShadowPath = "/mapfiles/kml/shapes/camera_maps.shadow.png";
    static constexpr const char* StartIconPath = "/mapfiles/kml/pushpin/blue-pushpin_maps.png";
    static constexpr const char* StartShadowPath = "/mapfiles/kml/pushpin/blue-pushpin_maps.shadow.png";

    // Registry values in the settings key; absent values keep the defaults.
    static constexpr const char* AddressValue = "MapServiceAddress";
    static constexpr const char* TileServerValue = "MapTileServer";
    // The tile cache's size limit in megabytes (a DWORD); 0 keeps no tiles.
    static constexpr const char* TileCacheValue = "MapTileCacheMB";
    static constexpr uint32_t DefaultTileCacheMegabytes = 500;

    std::string BaseAddress = BuiltInAddress;  // scheme and host, no final "/"
    std::string TileServer = DefaultTileServer;  // {z}, {x}, {y} stand for the tile
    uint32_t TileCacheMegabytes = DefaultTileCacheMegabytes;

    // The absolute address of a path of the service.
    std::string Address(std::string_view path) const { return BaseAddress + std::string(path); }
    // The program's own service needs no network to answer.
    bool IsBuiltIn() const;
    // Host and port of the base address, for the connection check; the port
    // is the address's own or the scheme's usual one (80, 443 for https).
    std::string Host() const;
    int Port() const;
};

// Reads the values from the settings key; a missing or empty value, or one of
// another type, keeps the default. A final "/" of the base address is dropped.
TMapService ReadMapService(const TRegistryStore& machine, const std::string& keyPath);

}  // namespace trelvix
