/*
 * Checks that DataModuleCreate keeps the given store, reads a stored MesureUnit of 1 as Imperial
 * and a missing RecordInterval as 1, and that a log loaded afterwards shows its distance in that
 * unit.
 */
#include "core/datamodule/TdmVelmora.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(DataModuleCreate, ThePassCountsInTheStoredUnit) {
    test::TTempDir dir;
    TRegistryStore machine(dir / "machine.reg"), user(dir / "user.reg");
    machine.CreateKey("\\Software\\Trelvix");
    machine.WriteValue("\\Software\\Trelvix", "MesureUnit", TRegValue::FromDWord(1));
    TSettingsStore store(machine, user, nullptr);

    TdmVelmora dm;
    EXPECT_EQ(dm.DataModuleCreate(store), std::nullopt);
    EXPECT_EQ(dm.SettingsStore, &store);
    EXPECT_EQ(dm.Settings.MesureUnit, TMeasureUnit::Imperial);
    EXPECT_EQ(dm.Settings.RecordInterval, 1);  // missing: usable as 1

    test::WriteBytes(dir / "log.nav", "2008/05/01 07:00:00,0,E,0,N,1,1,1,1\r\n2008/05/01 07:00:01,0,E,0.001,N,1,1,1,1\r\n");
    dm.LoadNav(dir / "log.nav");
    // 0.001 degree of latitude is about 111 m, shown as 0.07 Miles.
    EXPECT_EQ(dm.ShowParameters().TotalDistance, "0.07 Miles");
}

}  // namespace
}  // namespace trelvix
