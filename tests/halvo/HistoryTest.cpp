// The previous log kept before a download replaces it: the rule on its own
// (fixed times, names taken), then through the library against the emulator.
#include "core/app/TrelvixError.h"
#include "core/track/PreviousLog.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;
using test::TScratchDir;

// 2024-05-01 09:30:00 in the local time zone, whatever it is.
std::time_t MorningOfMayDay() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PreviousLogTest, KeptOnlyWhenThereIsSomethingToLose) {
    struct TCase {
        const char* Name;
        const char* Previous;  // nullptr: no previous log
        const char* Replacement;
        const char* Kept;
    };
    const TCase cases[] = {
        {"no previous log", nullptr, "new\r\n", ""},
        {"an empty previous log", "", "new\r\n", ""},
        {"the same log again", "same\r\n", "same\r\n", ""},
        {"a different log", "old\r\n", "new\r\n", "history/gps_log-20240501-093000.nav"},
        {"an emptied logger", "old\r\n", "", "history/gps_log-20240501-093000.nav"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchDir dir;
        if (c.Previous) Write(dir / "gps_log.nav", c.Previous);
        EXPECT_EQ(c.Kept, KeepPreviousLog(dir / "gps_log.nav", c.Replacement, MorningOfMayDay()));
        if (*c.Kept) {
            EXPECT_EQ(c.Previous, ReadText(dir / c.Kept));
            EXPECT_EQ(c.Previous, ReadText(dir / "gps_log.nav"));  // replacing it is the caller's
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir / "history"));
        }
    }
}

TEST(PreviousLogTest, AKeptLogIsNeverReplaced) {
    TScratchDir dir;
    Write(dir / "gps_log.nav", "third\r\n");
    std::filesystem::create_directory(dir / "history");
    Write(dir / "history" / "gps_log-20240501-093000.nav", "first\r\n");
    // A link that leads nowhere takes its name too.
    std::filesystem::create_symlink("nowhere", dir / "history" / "gps_log-20240501-093000-2.nav");
    EXPECT_EQ("history/gps_log-20240501-093000-3.nav",
              KeepPreviousLog(dir / "gps_log.nav", "fourth\r\n", MorningOfMayDay()));
    EXPECT_EQ("first\r\n", ReadText(dir / "history" / "gps_log-20240501-093000.nav"));
    EXPECT_EQ("third\r\n", ReadText(dir / "history" / "gps_log-20240501-093000-3.nav"));
}

TEST(PreviousLogTest, WhatCannotBeReadOrKeptIsAnError) {
    TScratchDir dir;
    Write(dir / "gps_log.nav", "old\r\n");
    Write(dir / "history", "a file where the folder belongs");
    EXPECT_THROW(KeepPreviousLog(dir / "gps_log.nav", "new\r\n", MorningOfMayDay()), ETrelvixError);
    EXPECT_EQ("a file where the folder belongs", ReadText(dir / "history"));

    // A FIFO in the log's place would block a read for ever.
    TScratchDir other;
    ASSERT_EQ(0, ::mkfifo((other / "gps_log.nav").c_str(), 0600));
    EXPECT_THROW(CheckLogTarget(other / "gps_log.nav"), ETrelvixError);
    EXPECT_THROW(KeepPreviousLog(other / "gps_log.nav", "new\r\n", MorningOfMayDay()), ETrelvixError);
    EXPECT_NO_THROW(CheckLogTarget(other / "absent.nav"));
}

class HistoryTest : public test::TDownloadFixture {
protected:
    std::vector<std::string> History() const {
        return std::filesystem::exists(target_ / "history") ? test::FolderEntries(target_ / "history")
                                                            : std::vector<std::string>{};
    }
};

TEST_F(HistoryTest, EachDownloadKeepsTheLogItReplaces) {
    PutOldLog();
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_TRUE(emulator.Started());

    ASSERT_EQ(5, DownloadFrom(emulator.Terminal())) << lib_.LastMessage();
    const std::string kept = lib_.LastKept();
    EXPECT_TRUE(std::regex_match(kept, std::regex(R"(history/gps_log-\d{8}-\d{6}\.nav)"))) << kept;
    EXPECT_EQ(test::OldLog, ReadText(target_ / kept));
    EXPECT_EQ(ReadText(source_), Log());

    // The same memory again: nothing new to keep.
    ASSERT_EQ(5, DownloadFrom(emulator.Terminal()));
    EXPECT_STREQ("", lib_.LastKept());
    EXPECT_EQ(1u, History().size());

    // An emptied logger: the download succeeds with no points, and the log
    // it empties is kept.
    ASSERT_EQ(0, lib_.PurgeDevice(0, emulator.Terminal().c_str()));
    ASSERT_EQ(0, DownloadFrom(emulator.Terminal())) << lib_.LastMessage();
    EXPECT_EQ(0, lib_.LastPoints());
    const std::string emptied = lib_.LastKept();
    EXPECT_NE("", emptied);
    EXPECT_NE(kept, emptied);
    EXPECT_EQ(ReadText(source_), ReadText(target_ / emptied));
    EXPECT_EQ("", Log());

    // An empty log is not worth keeping.
    ASSERT_EQ(0, DownloadFrom(emulator.Terminal()));
    EXPECT_STREQ("", lib_.LastKept());
    // The downloaded log went with its zone file; the old one had none.
    EXPECT_EQ(3u, History().size());
    EXPECT_TRUE(std::filesystem::exists(target_ / (emptied + ".zone")));
}

TEST_F(HistoryTest, ALogThatIsNoRegularFileIsRefused) {
    ASSERT_EQ(0, ::mkfifo((target_ / "gps_log.nav").c_str(), 0600));
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_TRUE(emulator.Started());
    EXPECT_EQ(-5, DownloadFrom(emulator.Terminal()));
    const std::string message = lib_.LastMessage();
    EXPECT_NE(std::string::npos, message.find((target_ / "gps_log.nav").string())) << message;
    EXPECT_NE(std::string::npos, message.find("not a regular file")) << message;
    struct stat st {};
    ASSERT_EQ(0, ::lstat((target_ / "gps_log.nav").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(History().empty());
}

}  // namespace
}  // namespace trelvix::halvo
