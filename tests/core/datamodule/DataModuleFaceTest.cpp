// The data module's face for the window's areas: the log shown by the
// module's own name, and the settings an area stores going through to the
// store (or only into the module, where none is kept).
#include "core/datamodule/TDataModuleFace.h"
#include "core/datamodule/TdmVelmora.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::TTempDir;
using test::WriteBytes;

// After an imported track the file layer still names the .nav log closed
// before it; a download cancelled then must load the track again, so the
// face names what shows.
TEST(DataModuleFace, NamesTheLogThatShows) {
    TTempDir dir;
    WriteBytes(dir / "gps_log.nav", "2024/05/01 07:00:00,8.5,E,47.25,N,400,10.5,1,1,,,\r\n");
    WriteBytes(dir / "receiver.nmea", "$GPRMC,100000,A,2230,N,12006,E,0,,120508,,*24\r\n");
    TdmVelmora dm;
    const TDataModuleFace face(dm);
    EXPECT_EQ(face.LogName(), std::filesystem::path());
    const struct {
        const char* Open;  // null: the log is closed
        const char* Shows;
    } steps[] = {{"gps_log.nav", "gps_log.nav"}, {"receiver.nmea", "receiver.nmea"}, {nullptr, ""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Open ? step.Open : "closed");
        if (step.Open) dm.LoadNav(dir / step.Open);
        else dm.CloseLog();
        EXPECT_EQ(face.LogName(), *step.Shows ? dir / step.Shows : std::filesystem::path());
        EXPECT_EQ(face.HasPoints(), step.Open != nullptr);
    }
    EXPECT_EQ(dm.CSVDSVelmora.FileName(), dir / "gps_log.nav");  // the name the face must not take
}

TEST(DataModuleFace, StoresTheDownloadsSettingsAndTheCameraOffsets) {
    TTempDir dir;
    const auto settings = [&](const std::string& hive) { return TRegistryStore(dir / hive); };
    {
        TRegistryStore machine = settings("machine.reg"), user = settings("user.reg");
        TSettingsStore store(machine, user, nullptr);
        TdmVelmora dm;
        dm.DataModuleCreate(store);
        const TDataModuleFace face(dm);
        EXPECT_EQ(face.CameraOffset("/photos/a"), std::nullopt);
        face.StoreDownloadSettings(2.5, TMeasureUnit::Nautical);
        face.KeepCameraOffset("/photos/a", -90);
        EXPECT_EQ(face.Unit(), TMeasureUnit::Nautical);
        EXPECT_EQ(dm.Settings.DayLightSavingTime, 2.5);
        EXPECT_EQ(face.CameraOffset("/photos/a"), -90);
    }
    // Read again as the next start reads them.
    TRegistryStore machine = settings("machine.reg"), user = settings("user.reg");
    TSettingsStore store(machine, user, nullptr);
    TdmVelmora again;
    again.DataModuleCreate(store);
    EXPECT_EQ(again.Settings.MesureUnit, TMeasureUnit::Nautical);
    EXPECT_EQ(again.Settings.DayLightSavingTime, 2.5);
    EXPECT_EQ(TDataModuleFace(again).CameraOffset("/photos/a"), -90);

    // Without a store (the tool) the module takes the values and keeps no offset.
    TdmVelmora tool;
    const TDataModuleFace face(tool);
    face.StoreDownloadSettings(-1, TMeasureUnit::Imperial);
    face.KeepCameraOffset("/photos/a", 30);
    EXPECT_EQ(face.Unit(), TMeasureUnit::Imperial);
    EXPECT_EQ(tool.Settings.DayLightSavingTime, -1);
    EXPECT_EQ(face.CameraOffset("/photos/a"), std::nullopt);
}

}  // namespace
}  // namespace trelvix
