/*
 * Drives TSettingsStore over two file-backed hives in a temporary directory: the machine hive
 * holds the program's settings and the user hive holds the browser limit. Each test checks what
 * DataModuleCreate reads into a TSettings, what it writes back and in what order, and whether an
 * error comes back as text or is swallowed. The fixture's Create pins the Google Earth probe and
 * the system zone, so results do not depend on the host. Reopen opens the same file again to see
 * what actually reached disk. The last cases check the registry file format itself and the camera
 * offsets kept per folder.
 */
#include "core/app/TSettings.h"

#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"

#include <cstring>
#include <gtest/gtest.h>

namespace trelvix {
namespace {

// Every value these tests plant or read back under the machine hive sits under this key.
const std::string Key = "\\Software\\Trelvix";
const std::string Browser = TSettingsStore::BrowserKey;

class SettingsTest : public ::testing::Test {
protected:
    test::TTempDir dir;
    TRegistryStore machine{dir / "HKEY_LOCAL_MACHINE.reg"};
    TRegistryStore user{dir / "HKEY_CURRENT_USER.reg"};
    // The probe in Create answers true only when this is set and the path asked about is the
    // default one, so a test sets it before calling Create.
    bool googleEarthInstalled = false;

    // Returns the error text DataModuleCreate reports, or nullopt; several tests expect nullopt
    // even where a stored value is bad, because those errors are swallowed.
    std::optional<std::string> Create(TSettings& s) {
        TSettingsStore store(machine, user, [this](const std::string& path) {
            return googleEarthInstalled && path == TSettingsStore::DefaultGoogleEarthPath;
        });
        // With the system zone fixed to Europe/Berlin, the first run's zone and the expected hive
        // bytes are the same on every machine.
        store.SystemZone = [] { return *TTimeZone::Parse("Europe/Berlin"); };
        return store.DataModuleCreate(s, "Trelvix");
    }
    // What a fresh process would read from the hive files.
    TRegistryStore Reopen(const char* name) { return TRegistryStore(dir / name); }
};

TEST_F(SettingsTest, FirstRunWritesTheDefaultsInOrder) {
    TSettings s;
    EXPECT_FALSE(Create(s).has_value());
    EXPECT_EQ(s.TimeZoneDifferent, 0);
    EXPECT_EQ(s.RecordInterval, 1);
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Metric);
    EXPECT_EQ(s.DayLightSavingTime, 0.0);
    EXPECT_EQ(s.GoogleEarthPath, TSettingsStore::DefaultGoogleEarthPath);  // kept in memory either way
    EXPECT_EQ(s.Zone.Name(), "Europe/Berlin");  // the system's zone
    // The exact bytes fix both the values and the order they are written; DayLightSavingTime goes
    // out as eight raw bytes, all zero for 0.0.
    EXPECT_EQ(test::ReadBytes(dir / "HKEY_LOCAL_MACHINE.reg"),
              "; Trelvix settings hive\n"
              "\n[\\Software\\Trelvix]\n"
              "\"TimeZoneDifferent\"=dword:00000000\n"
              "\"RecordInterval\"=dword:00000001\n"
              "\"MesureUnit\"=dword:00000000\n"
              "\"DayLightSavingTime\"=hex:00,00,00,00,00,00,00,00\n"
              "\"TimeZone\"=\"Europe/Berlin\"\n");
    // The first run also raises the browser's MaxScriptStatements in the user hive, here to
    // 50000000.
    EXPECT_EQ(Reopen("HKEY_CURRENT_USER.reg").ReadInteger(Browser, "MaxScriptStatements"), 50000000);
}

TEST_F(SettingsTest, FirstRunRecordsGoogleEarthOnlyWhenInstalled) {
    googleEarthInstalled = true;
    TSettings s;
    Create(s);
    EXPECT_EQ(Reopen("HKEY_LOCAL_MACHINE.reg").ReadString(Key, "googleearthpath"),
              TSettingsStore::DefaultGoogleEarthPath);
}

TEST_F(SettingsTest, SecondRunReadsBackWithoutWriting) {
    {
        TSettings first;
        Create(first);
        // A second store with a null probe, opened after the first run wrote its defaults, so its
        // writes land in a hive that already holds values.
        TSettingsStore store(machine, user, nullptr);
        TSettings again;
        store.DataModuleCreate(again, "Trelvix");
        store.WriteDownload(1.5, TMeasureUnit::Imperial);  // the name's other spelling names the same value
        // Stores RecordInterval 10 and TimeZoneDifferent -8, as the checks below show.
        store.WriteKmz(10, -8);
    }
    // Taken after the writing stores have gone out of scope, so these are the final bytes; the end
    // of the test compares against them to prove the second read wrote nothing.
    const std::string before = test::ReadBytes(dir / "HKEY_LOCAL_MACHINE.reg");
    TRegistryStore machine2 = Reopen("HKEY_LOCAL_MACHINE.reg");
    TRegistryStore user2 = Reopen("HKEY_CURRENT_USER.reg");
    TSettingsStore store(machine2, user2, nullptr);
    TSettings s;
    EXPECT_FALSE(store.DataModuleCreate(s, "Trelvix").has_value());
    EXPECT_EQ(s.TimeZoneDifferent, -8);
    EXPECT_EQ(s.RecordInterval, 10);
    EXPECT_EQ(s.DayLightSavingTime, 1.5);
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Imperial);
    // Nothing stored a Google Earth path and the probe is null, so the path reads back empty
    // rather than the default the first run kept in memory.
    EXPECT_EQ(s.GoogleEarthPath, "");
    EXPECT_EQ(test::ReadBytes(dir / "HKEY_LOCAL_MACHINE.reg"), before);
    // The store matches names regardless of case, and find is case-sensitive, so this proves the
    // file never gained a second entry in this casing.
    EXPECT_EQ(before.find("DaylightSavingtime"), std::string::npos);
}

// Today's settings of an installation from before the zone setting: its
// download offset becomes the fixed zone, once, and stays.
TEST_F(SettingsTest, AnOldInstallationKeepsItsDownloadOffsetAsItsZone) {
    const struct {
        double Hours;
        const char* Zone;
    } cases[] = {{3.5, "+03:30"}, {-8, "-08:00"}, {0, "+00:00"}, {5.75, "+05:45"}};
    for (const auto& c : cases) {
        // A fresh directory per case, so no TimeZone written by an earlier case is seen.
        test::TTempDir old;
        const auto hive = old / "HKEY_LOCAL_MACHINE.reg";
        auto create = [&](TSettings& s) {
            TRegistryStore m(hive), u(old / "HKEY_CURRENT_USER.reg");
            TSettingsStore store(m, u, nullptr);
            store.SystemZone = [] { return *TTimeZone::Parse("Europe/Berlin"); };
            return store.DataModuleCreate(s, "Trelvix");
        };
        {
            TRegistryStore m(hive);
            // The hours go in as the eight bytes of the double. With no TimeZone value present,
            // this hive looks like one from before the zone setting.
            std::vector<uint8_t> bytes(8);
            std::memcpy(bytes.data(), &c.Hours, 8);
            m.WriteValue(Key, "DayLightSavingTime", TRegValue::FromBinary(bytes));
            // TimeZoneDifferent is 8, which matches no expected zone, so a passing case shows the
            // zone comes from the DayLightSavingTime bytes.
            m.WriteValue(Key, "TimeZoneDifferent", TRegValue::FromDWord(8));
            m.WriteValue(Key, "RecordInterval", TRegValue::FromDWord(3));
        }
        TSettings s;
        EXPECT_FALSE(create(s).has_value());
        EXPECT_EQ(s.Zone.Name(), c.Zone) << c.Hours;  // not the system's zone
        // The derived zone is written to the hive once, on that first start.
        EXPECT_EQ(TRegistryStore(hive).ReadString(Key, "TimeZone"), c.Zone);
        // The next start reads the zone and writes nothing.
        const std::string before = test::ReadBytes(hive);
        TSettings again;
        create(again);
        EXPECT_EQ(again.Zone.Name(), c.Zone);
        EXPECT_EQ(test::ReadBytes(hive), before);
    }
}

TEST_F(SettingsTest, AStoredZoneIsReadAndAnUnknownOneIsLeftStored) {
    machine.WriteValue(Key, "TimeZone", TRegValue::FromString("Asia/Kolkata"));
    TSettings s;
    Create(s);
    EXPECT_EQ(s.Zone.Name(), "Asia/Kolkata");
    // An unparseable name gives +00:00 in memory, but the stored text is left as it was.
    machine.WriteValue(Key, "TimeZone", TRegValue::FromString("Mars/Olympus_Mons"));
    TSettings unknown;
    Create(unknown);
    EXPECT_EQ(unknown.Zone.Name(), "+00:00");
    EXPECT_EQ(Reopen("HKEY_LOCAL_MACHINE.reg").ReadString(Key, "TimeZone"), "Mars/Olympus_Mons");
}

TEST_F(SettingsTest, MissingRecordIntervalReadsAsOne) {
    // The DWORD holds the two's complement bits of -5, which read back as the signed -5.
    machine.WriteValue(Key, "TimeZoneDifferent", TRegValue::FromDWord(static_cast<uint32_t>(-5)));
    TSettings s;
    Create(s);
    EXPECT_EQ(s.TimeZoneDifferent, -5);
    EXPECT_EQ(s.RecordInterval, 1);  // an interval of 0 would divide by zero in the exports
    // The 1 exists only in memory; nothing is written for the missing value.
    EXPECT_FALSE(Reopen("HKEY_LOCAL_MACHINE.reg").ValueExists(Key, "RecordInterval"));
}

// RecordInterval is stored as a string. TimeZoneDifferent, read before it, keeps 3, while
// MesureUnit stays Metric despite the stored 2, and Create still returns no error.
TEST_F(SettingsTest, WrongTypedValueStopsTheReadingQuietly) {
    machine.WriteValue(Key, "TimeZoneDifferent", TRegValue::FromDWord(3));
    machine.WriteValue(Key, "RecordInterval", TRegValue::FromString("5"));
    machine.WriteValue(Key, "MesureUnit", TRegValue::FromDWord(2));
    TSettings s;
    EXPECT_FALSE(Create(s).has_value());
    EXPECT_EQ(s.TimeZoneDifferent, 3);  // read before the error
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Metric);         // after it: initial value
    EXPECT_EQ(s.RecordInterval, 1);
}

TEST_F(SettingsTest, AStoredUnitNumberThatNamesNoUnitReadsAsMetricAndIsKept) {
    const struct {
        uint32_t stored;
        TMeasureUnit read;
    } cases[] = {
        {0, TMeasureUnit::Metric}, {1, TMeasureUnit::Imperial}, {2, TMeasureUnit::Nautical},
        {3, TMeasureUnit::Metric}, {7, TMeasureUnit::Metric},   {0xFFFFFFFF, TMeasureUnit::Metric},  // -1
    };
    for (const auto& c : cases) {
        machine.WriteValue(Key, "MesureUnit", TRegValue::FromDWord(c.stored));
        TSettings s;
        s.MesureUnit = TMeasureUnit::Imperial;
        EXPECT_FALSE(Create(s).has_value());
        EXPECT_EQ(s.MesureUnit, c.read) << c.stored;
        EXPECT_EQ(static_cast<uint32_t>(machine.ReadInteger(Key, "MesureUnit")), c.stored);
    }
}

TEST_F(SettingsTest, DaylightSavingMustBeEightBytes) {
    // Four bytes instead of eight: DayLightSavingTime stays 0.0, and the reading stops before
    // MesureUnit, which stays Metric.
    machine.WriteValue(Key, "DayLightSavingTime", TRegValue::FromBinary({1, 2, 3, 4}));
    machine.WriteValue(Key, "MesureUnit", TRegValue::FromDWord(2));
    TSettings s;
    Create(s);
    EXPECT_EQ(s.DayLightSavingTime, 0.0);
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Metric);
}

TEST_F(SettingsTest, BrowserLimitIsRaisedButNeverLowered) {
    // 60000000 is above the floor and is kept; 1000 is below it and is raised to 50000000.
    for (const auto& [stored, expected] : {std::pair<uint32_t, int32_t>{60000000, 60000000}, {1000, 50000000}}) {
        user.WriteValue(Browser, "MaxScriptStatements", TRegValue::FromDWord(stored));
        TSettings s;
        EXPECT_FALSE(Create(s).has_value());
        EXPECT_EQ(Reopen("HKEY_CURRENT_USER.reg").ReadInteger(Browser, "MaxScriptStatements"), expected);
    }
    // The key without the value gets it.
    TRegistryStore other(dir / "other.reg");
    other.CreateKey(Browser);
    TSettingsStore store(machine, other, nullptr);
    TSettings s;
    store.DataModuleCreate(s, "Trelvix");
    EXPECT_EQ(TRegistryStore(dir / "other.reg").ReadInteger(Browser, "MaxScriptStatements"), 50000000);
}

// Unlike errors in the machine hive, a wrong-typed browser value is returned as text, and the
// stored MesureUnit of 2 is not applied.
TEST_F(SettingsTest, BrowserErrorIsReportedAndLeavesInitialSettings) {
    machine.WriteValue(Key, "MesureUnit", TRegValue::FromDWord(2));
    user.WriteValue(Browser, "MaxScriptStatements", TRegValue::FromString("lots"));
    TSettings s;
    const auto error = Create(s);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Invalid data type for 'MaxScriptStatements'");
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Metric);
}

TEST_F(SettingsTest, CorruptHiveIsAnErrorNotACrash) {
    // A dword that is not hex makes the hive file malformed.
    test::WriteBytes(dir / "HKEY_LOCAL_MACHINE.reg", "[\\Software\\Trelvix]\n\"MesureUnit\"=dword:zz\n");
    TSettings s;
    EXPECT_FALSE(Create(s).has_value());  // swallowed: the settings step fails quietly
    EXPECT_EQ(s.MesureUnit, TMeasureUnit::Metric);
    // Nothing was written over the user's file.
    EXPECT_EQ(test::ReadBytes(dir / "HKEY_LOCAL_MACHINE.reg"), "[\\Software\\Trelvix]\n\"MesureUnit\"=dword:zz\n");
}

// Key paths match regardless of case and of a trailing backslash, and value names regardless of
// case. A string with a backslash, quotes and a newline survives the file round trip. Reading a
// string as an integer, or reading a missing value, throws ETrelvixError.
TEST(RegistryStore, RoundTripsEveryTypeAndIgnoresCase) {
    test::TTempDir dir;
    {
        TRegistryStore store(dir / "hive.reg");
        EXPECT_FALSE(store.KeyExists("\\Software\\X"));
        store.WriteValue("\\Software\\X", "Path", TRegValue::FromString("C:\\a \"b\"\nc"));
        store.WriteValue("\\Software\\X", "Bytes", TRegValue::FromBinary({0, 255, 16}));
        store.WriteValue("\\software\\x\\", "Number", TRegValue::FromDWord(0xdeadbeef));
    }
    TRegistryStore store(dir / "hive.reg");
    EXPECT_TRUE(store.KeyExists("\\SOFTWARE\\x"));
    EXPECT_EQ(store.ReadString("\\Software\\X", "path"), "C:\\a \"b\"\nc");
    EXPECT_EQ(store.ReadBinary("\\Software\\X", "BYTES"), (std::vector<uint8_t>{0, 255, 16}));
    EXPECT_EQ(static_cast<uint32_t>(store.ReadInteger("\\Software\\X", "number")), 0xdeadbeefu);
    EXPECT_THROW(store.ReadInteger("\\Software\\X", "Path"), ETrelvixError);
    EXPECT_THROW(store.ReadString("\\Software\\X", "Missing"), ETrelvixError);
}

}  // namespace
}  // namespace trelvix

namespace trelvix {
namespace {

// The photo panel's camera offset, one per folder, through a restart; a
// folder never mapped has none.
TEST_F(SettingsTest, TheCameraOffsetIsKeptPerFolder) {
    TSettings s;
    Create(s);
    // This store, not Create's, does the writes, so the values go to the fixture's hives.
    TSettingsStore store(machine, user, nullptr);
    store.DataModuleCreate(s, "Trelvix");
    // A path with spaces and quotes must survive being stored and read back.
    store.WriteCameraOffset("/home/me/Photos/2024 Alps \"summer\"", -90);
    store.WriteCameraOffset("/home/me/Photos/b", 3600);
    TRegistryStore reread = Reopen("HKEY_LOCAL_MACHINE.reg");
    TRegistryStore rereadUser = Reopen("HKEY_CURRENT_USER.reg");
    TSettingsStore again(reread, rereadUser, nullptr);
    again.DataModuleCreate(s, "Trelvix");
    EXPECT_EQ(again.ReadCameraOffset("/home/me/Photos/2024 Alps \"summer\""), -90);
    EXPECT_EQ(again.ReadCameraOffset("/home/me/Photos/b"), 3600);
    // The parent of mapped folders has no offset of its own.
    EXPECT_EQ(again.ReadCameraOffset("/home/me/Photos"), std::nullopt);
}

}  // namespace
}  // namespace trelvix
