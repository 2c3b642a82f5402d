#include "core/map/TMapService.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

const std::string Key = "\\Software\\Trelvix";

TEST(MapService, SettingsReplaceTheDefaultsOnlyWhereGiven) {
    test::TTempDir dir;
    TRegistryStore machine(dir / "machine.reg");
    EXPECT_EQ(ReadMapService(machine, Key).BaseAddress, "trelvix-map://local");

    machine.CreateKey(Key);
    machine.WriteValue(Key, "mapserviceaddress", TRegValue::FromString("http://maps.example.org:8080//"));
    const TMapService service = ReadMapService(machine, Key);
    EXPECT_EQ(service.BaseAddress, "http://maps.example.org:8080");
    EXPECT_EQ(service.TileServer, TMapService::DefaultTileServer);

    // An empty text or a value of another type keeps the default.
    machine.WriteValue(Key, "MapServiceAddress", TRegValue::FromString(""));
    machine.WriteValue(Key, "MapTileServer", TRegValue::FromDWord(7));
    EXPECT_EQ(ReadMapService(machine, Key).BaseAddress, TMapService::BuiltInAddress);
    EXPECT_EQ(ReadMapService(machine, Key).TileServer, TMapService::DefaultTileServer);

    machine.WriteValue(Key, "MapTileServer", TRegValue::FromString("http://tiles.local/{z}/{x}/{y}.png"));
    EXPECT_EQ(ReadMapService(machine, Key).TileServer, "http://tiles.local/{z}/{x}/{y}.png");

    // The tile cache's limit: 500 MB unless a DWORD says otherwise (0: none).
    EXPECT_EQ(ReadMapService(machine, Key).TileCacheMegabytes, 500u);
    machine.WriteValue(Key, "MapTileCacheMB", TRegValue::FromString("20"));
    EXPECT_EQ(ReadMapService(machine, Key).TileCacheMegabytes, 500u);
    for (const uint32_t megabytes : {0u, 20u, 4000u}) {
        machine.WriteValue(Key, "MapTileCacheMB", TRegValue::FromDWord(megabytes));
        EXPECT_EQ(ReadMapService(machine, Key).TileCacheMegabytes, megabytes);
    }
}

TEST(MapService, HostAndPortForTheConnectionCheck) {
    struct TCase {
        const char* address;
        bool builtIn;
        const char* host;
        int port;
    };
    const TCase cases[] = {
        {"trelvix-map://local", true, "local", 80},
        {"http://maps.example.org", false, "maps.example.org", 80},
        {"https://maps.example.org/base", false, "maps.example.org", 443},
        {"http://user@maps.example.org:8080", false, "maps.example.org", 8080},
        {"http://[::1]:8081", false, "::1", 8081},
        {"http://maps.example.org:99999", false, "maps.example.org", 80},
    };
    for (const TCase& c : cases) {
        TMapService service;
        service.BaseAddress = c.address;
        EXPECT_EQ(service.IsBuiltIn(), c.builtIn) << c.address;
        EXPECT_EQ(service.Host(), c.host) << c.address;
        EXPECT_EQ(service.Port(), c.port) << c.address;
    }
}

}  // namespace
}  // namespace trelvix
