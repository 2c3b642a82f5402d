// The second download of a logger reads only what is new, on top of the
// memory kept beside the log, and writes exactly what a full download of
// the same logger writes; wherever the kept memory cannot be trusted it
// reads the whole memory.
#include "core/device/TDeviceLibrary.h"
#include "halvo/log/MemoryCache.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "halvo/logger/EmulatorMemory.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;

constexpr uint32_t Format = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;
constexpr size_t FlashSectors = 32;  // 2 MiB, the emulator's flash for an image of this size
constexpr const char* EmulatorFirmware = "AXN_1.0-B_1.3_C01,0001,TRELVIX-EMU,1.0";

constexpr int64_t Day1 = 1714546800;   // 2024-05-01 07:00 UTC
constexpr int64_t Day2 = Day1 + 86400;
constexpr int FirstRecords = 3000;     // into the second sector

struct TCase {
    const char* Name;
    // The logger's memory at the second download, from the writer that made
    // the first (which holds FirstRecords records).
    std::function<std::vector<uint8_t>(TMtkDumpWriter& first)> Second;
    bool FromCache;  // whether only the new part is to be read
    std::string Firmware = EmulatorFirmware;  // the logger at the second download
    // What happens to the kept memory between the downloads.
    std::function<void(const std::filesystem::path& cache)> Damage = {};
};

std::vector<uint8_t> Appended(TMtkDumpWriter& w, int records) {
    w.AddLogStart();
    test::AddTestRecords(w, records, Day2);
    return w.Image();
}

std::vector<uint8_t> Erased(int records) {
    TMtkDumpWriter w(Format, FlashSectors, true);
    w.AddLogStart();
    test::AddTestRecords(w, records, Day2);
    return w.Image();
}

// Changes one byte `back` bytes before the end of the file.
void FlipByte(const std::filesystem::path& file, long back) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-back, std::ios::end);
    const char c = static_cast<char>(f.get());
    f.seekp(-back, std::ios::end);
    f.put(static_cast<char>(c ^ 0x40));
}

const TCase Cases[] = {
    // A new ride that closes the sector the last one ended in (its record
    // count is written then), and one that stays in the same sector.
    {"AppendAcrossASector", [](TMtkDumpWriter& w) { return Appended(w, 2500); }, true},
    {"AppendInTheSameSector", [](TMtkDumpWriter& w) { return Appended(w, 40); }, true},
    {"NothingNew", [](TMtkDumpWriter& w) { return w.Image(); }, true},
    // Erased, then fewer records: the next-write address moved back.
    {"EraseThenRecordLess", [](TMtkDumpWriter&) { return Erased(1000); }, false},
    // Erased, then more records than before: the first bytes differ.
    {"EraseThenRecordMore", [](TMtkDumpWriter&) { return Erased(5000); }, false},
    {"RingWrapped", [](TMtkDumpWriter& w) {
         test::AddTestRecords(w, 62000, Day2);
         EXPECT_TRUE(w.Wrapped());
         return w.Image();
     }, false},
    {"AnotherLogger", [](TMtkDumpWriter& w) { return Appended(w, 2500); }, false, "AXN_1.0-B_1.4_C02,0002,OTHER,1.1"},
    {"DamagedCache", [](TMtkDumpWriter& w) { return Appended(w, 2500); }, false, EmulatorFirmware,
     [](const std::filesystem::path& cache) { FlipByte(cache, 5000); }},
    {"CutCache", [](TMtkDumpWriter& w) { return Appended(w, 2500); }, false, EmulatorFirmware,
     [](const std::filesystem::path& cache) {
         std::filesystem::resize_file(cache, std::filesystem::file_size(cache) - 10);
     }},
    // A sound cache whose identity inside is another logger's.
    {"CacheOfAnotherLoggerUnderThisName", [](TMtkDumpWriter& w) { return Appended(w, 2500); }, false,
     EmulatorFirmware, [](const std::filesystem::path& cache) {
         TMemoryCache other = ReadMemoryCache(cache).value();
         other.Identity = "AXN_1.0-B_1.4_C02,0002,OTHER,1.1,200000";
         WriteMemoryCache(cache, other);
     }},
    // The header of the sector the last download ended in says another
    // interval now: the memory was rewritten.
    {"SectorHeaderChanged", [](TMtkDumpWriter& w) {
         std::vector<uint8_t> image = Appended(w, 2500);
         image[SectorSize + 8] ^= 0x01;
         return image;
     }, false},
    // A record just before the old end differs.
    {"RecordBeforeTheOldEndChanged", [](TMtkDumpWriter& w) {
         const size_t oldEnd = w.NextAddress();
         std::vector<uint8_t> image = Appended(w, 2500);
         image[oldEnd - 100] ^= 0x01;
         return image;
     }, false},
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

class IncrementalDownloadTest : public test::TDownloadFixture, public ::testing::WithParamInterface<TCase> {
protected:
    int32_t Download(const std::string& terminal, const std::filesystem::path& folder, int32_t flags,
                     const std::filesystem::path& memoryCopy) {
        return lib_.DownloadTo(0, terminal.c_str(), 0, 0, folder.c_str(), flags, memoryCopy.c_str());
    }
};

TEST_P(IncrementalDownloadTest, GivesTheFullDownloadsBytes) {
    const TCase& c = GetParam();
    ASSERT_NE(nullptr, lib_.DownloadTo);
    TMtkDumpWriter writer(Format, FlashSectors, true);
    writer.AddLogStart();
    test::AddTestRecords(writer, FirstRecords, Day1);
    const size_t oldEnd = writer.NextAddress();
    test::WriteBytes(dir_ / "first.bin", writer.Image());
    {
        TEmulatorProcess logger({"--memory", (dir_ / "first.bin").string()});
        ASSERT_LE(0, Download(logger.Terminal(), target_, 0, dir_ / "first-read.bin")) << lib_.LastMessage();
        EXPECT_EQ(0, lib_.LastFromCache());
    }
    const std::filesystem::path cache = MemoryCachePath(target_, LoggerIdentity(EmulatorFirmware, 0x200000));
    EXPECT_EQ("gps_log-AXN_1.0-B_1.3_C01_0001_TRELVIX-EMU_1.0_200000.memory", cache.filename().string());
    ASSERT_TRUE(std::filesystem::exists(cache));
    if (c.Damage) c.Damage(cache);

    const std::vector<uint8_t> second = c.Second(writer);
    test::WriteBytes(dir_ / "second.bin", second);
    TEmulatorProcess logger({"--memory", (dir_ / "second.bin").string(), "--firmware", c.Firmware});
    const int32_t usage = Download(logger.Terminal(), target_, 0, dir_ / "incremental.bin");
    ASSERT_LE(0, usage) << lib_.LastMessage();
    const int32_t bytesRead = lib_.LastBytesRead();
    EXPECT_EQ(c.FromCache ? 1 : 0, lib_.LastFromCache());

    const std::filesystem::path fullFolder = dir_ / "full";
    std::filesystem::create_directories(fullFolder);
    ASSERT_EQ(usage, Download(logger.Terminal(), fullFolder, HalvoFullRead, dir_ / "full.bin")) << lib_.LastMessage();
    EXPECT_EQ(0, lib_.LastFromCache());
    const int32_t fullBytesRead = lib_.LastBytesRead();

    EXPECT_EQ(ReadText(fullFolder / "gps_log.nav"), ReadText(target_ / "gps_log.nav"));
    EXPECT_EQ(ReadText(dir_ / "full.bin"), ReadText(dir_ / "incremental.bin"));
    const auto kept = [](const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".memory") names.push_back(ReadText(e.path()));
        std::sort(names.begin(), names.end());
        return names;
    };
    // The memory kept for the next download too: the first logger's cache
    // stays beside the other logger's.
    if (c.Firmware == EmulatorFirmware) {
        EXPECT_EQ(kept(fullFolder), kept(target_));
    }
    const size_t newEnd = std::min(FindNextAddress(second), second.size());
    if (c.FromCache) {
        const size_t fresh = newEnd - oldEnd;
        EXPECT_LE(static_cast<size_t>(bytesRead), fresh + 8 * 1024) << "new bytes: " << fresh;
    } else {
        // The whole memory, and at most the few reads that found the cache
        // wanting.
        EXPECT_LE(fullBytesRead, bytesRead);
        EXPECT_LE(bytesRead, fullBytesRead + 8 * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IncrementalDownloadTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace trelvix::halvo
