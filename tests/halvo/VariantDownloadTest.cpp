// The variant record layout end to end: the emulator serves a log in either
// family of it, the tool downloads it (whole, then only what is new) and
// reads the memory image it kept, and the points are those of the same log
// served in the standard layout, to the precision the layout keeps.
#include "core/device/TDeviceLibrary.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;
using trelvix::test::RunTool;

std::vector<std::vector<std::string>> LogLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream f(line);
        std::string field;
        while (std::getline(f, field, ',')) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.push_back("");
        lines.push_back(fields);
    }
    return lines;
}

// The same points: times, hemispheres, altitudes, modes and journeys alike;
// longitude and latitude the same floats; speeds the same, or within half a
// centimetre a second (and the log's two decimals) where the layout keeps
// centimetres a second.
void ExpectSameLog(const std::string& standard, const std::string& variant, bool centimetres) {
    const auto a = LogLines(standard), b = LogLines(variant);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i + 1);
        ASSERT_EQ(12u, a[i].size());
        ASSERT_EQ(12u, b[i].size());
        for (size_t f : {0, 2, 4, 5, 7, 8, 9, 10, 11}) EXPECT_EQ(a[i][f], b[i][f]) << "field " << f;
        for (size_t f : {1, 3}) EXPECT_EQ(std::stof(a[i][f]), std::stof(b[i][f])) << a[i][f] << " " << b[i][f];
        if (centimetres) {
            EXPECT_NEAR(std::stod(a[i][6]), std::stod(b[i][6]), 0.018 + 0.005 + 1e-9);
        } else {
            EXPECT_EQ(a[i][6], b[i][6]);
        }
    }
}

class VariantDownloadTest : public test::TDownloadFixture {
protected:
    std::filesystem::path Folder(const std::string& name) const {
        std::filesystem::create_directories(dir_ / name);
        return dir_ / name;
    }
};

TEST_F(VariantDownloadTest, BothFamiliesDownloadTheStandardLayoutsPoints) {
    std::string standard;
    {
        TEmulatorProcess logger({"--nav", source_.string(), "--layout", "standard"});
        const auto r = RunTool({"download", "--device", logger.Terminal(), Folder("standard").string()});
        ASSERT_EQ(0, r.status) << r.err;
        standard = ReadText(dir_ / "standard" / "gps_log.nav");
        ASSERT_EQ(ReadText(source_), standard);
    }
    for (const std::string layout : {"variant", "variant-swapped"}) {
        SCOPED_TRACE(layout);
        TEmulatorProcess logger({"--nav", source_.string(), "--layout", layout});
        const std::filesystem::path folder = Folder(layout), image = dir_ / (layout + ".bin");
        auto r = RunTool(
            {"download", "--device", logger.Terminal(), "--save-memory", image.string(), folder.string()});
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex("Memory usage: [0-9]+%\n"))) << r.out;
        const std::string log = ReadText(folder / "gps_log.nav");
        ExpectSameLog(standard, log, layout == "variant-swapped");
        const std::string landmark = ",-1,";
        EXPECT_NE(std::string::npos, log.find(landmark));

        // Again: the kept memory serves, and the log is the same.
        r = RunTool({"download", "--device", logger.Terminal(), folder.string()});
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex("Memory usage: [0-9]+%\nRead [0-9]+ bytes from the logger, the rest of its memory "
                              "from the last download\n")))
            << r.out;
        EXPECT_EQ(log, ReadText(folder / "gps_log.nav"));

        // The memory image it kept reads as the download.
        r = RunTool({"read-memory", image.string(), Folder(layout + "-image").string()});
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ(log, ReadText(dir_ / (layout + "-image") / "gps_log.nav"));
    }
}

TEST_F(VariantDownloadTest, ALayoutTheEmulatorDoesNotKnowIsAUsageError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--nav", source_.string(), "--layout", "other"},
          std::vector<std::string>{"--memory", source_.string(), "--layout", "variant"}}) {
        const std::string command = std::string(TRELVIX_HALVO_EMULATOR) + " " + args[0] + " '" + args[1] + "' " +
                                    args[2] + " " + args[3] + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    }
}

// A logger of the variant layout that recorded more since the last
// download: only the new part is read, and the log is the full download's.
TEST_F(VariantDownloadTest, TheSecondDownloadReadsOnlyWhatIsNewInBothFamilies) {
    constexpr uint32_t Format = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;
    constexpr int64_t Day1 = 1714546800, Day2 = Day1 + 86400;
    for (const TMtkLayout layout : {TMtkLayout::Variant, TMtkLayout::VariantSwapped}) {
        SCOPED_TRACE(layout == TMtkLayout::Variant ? "plain" : "traded places");
        const std::filesystem::path work = Folder(layout == TMtkLayout::Variant ? "plain" : "traded");
        TMtkDumpWriter writer(Format | VariantExtraFlag, 32, true, layout);
        writer.AddLogStart();
        writer.AddVariantBlock(false);
        test::AddTestRecords(writer, 3000, Day1);
        test::WriteBytes(dir_ / "first.bin", writer.Image());
        {
            TEmulatorProcess logger({"--memory", (dir_ / "first.bin").string()});
            ASSERT_LE(0, lib_.DownloadTo(0, logger.Terminal().c_str(), 0, 0, work.c_str(), 0, nullptr))
                << lib_.LastMessage();
        }
        writer.AddLogStart();
        writer.AddVariantBlock(false);
        test::AddTestRecords(writer, 2500, Day2);
        test::WriteBytes(dir_ / "second.bin", writer.Image());
        TEmulatorProcess logger({"--memory", (dir_ / "second.bin").string()});
        ASSERT_LE(0, lib_.DownloadTo(0, logger.Terminal().c_str(), 0, 0, work.c_str(), 0, nullptr))
            << lib_.LastMessage();
        EXPECT_EQ(1, lib_.LastFromCache());
        const std::filesystem::path full = Folder(work.filename().string() + "-full");
        ASSERT_LE(0, lib_.DownloadTo(0, logger.Terminal().c_str(), 0, 0, full.c_str(), HalvoFullRead, nullptr))
            << lib_.LastMessage();
        const std::string log = ReadText(work / "gps_log.nav");
        EXPECT_EQ(5500, std::count(log.begin(), log.end(), '\n'));
        EXPECT_EQ(ReadText(full / "gps_log.nav"), log);
    }
}

}  // namespace
}  // namespace trelvix::halvo
