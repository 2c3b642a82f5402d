// Loading a log into the data module never harms the log: memory running
// out leaves it as it was with a clear message, and a log another program
// changed since it was read is kept, and the window told so.
#include "core/datamodule/TdmVelmora.h"

#include "tests/core/TestFiles.h"
#include "tests/core/datamodule/TWindowLog.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/resource.h>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The address space this process uses now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

TEST(LoadSafety, RunningOutOfMemoryNamesTheLogAndLeavesItAsItWas) {
    if (test::AddressSpaceSanitized)
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    test::TTempDir dir;
    // 400,000 points out of time order: the table would take some 30 MB.
    constexpr int Points = 400000;
    const std::string content = test::NewestFirstLog(Points);
    WriteBytes(dir / "big.nav", content);
    TdmVelmora dm;
    rlimit saved {};
    ::getrlimit(RLIMIT_AS, &saved);
    rlimit tight = saved;
    tight.rlim_cur = AddressSpaceInUse() + (rlim_t{12} << 20);
    ::setrlimit(RLIMIT_AS, &tight);
    std::string message;
    try {
        dm.LoadNav(dir / "big.nav");
    } catch (const ETrelvixError& e) {
        message = e.FullMessage();
    } catch (const std::exception& e) {
        message = std::string("other exception: ") + e.what();
    }
    ::setrlimit(RLIMIT_AS, &saved);
    std::smatch m;
    const std::string prefix = "not enough memory to load " + (dir / "big.nav").string() + " \\(";
    ASSERT_TRUE(std::regex_match(message, m, std::regex(prefix + "([0-9]+) points\\)"))) << message;
    EXPECT_EQ(m[1], std::to_string(Points));  // counted in the file, not estimated from its start
    EXPECT_FALSE(dm.CDSVelmora.Active());
    dm.CloseLog();
    EXPECT_EQ(ReadBytes(dir / "big.nav"), content);
}

TEST(LoadSafety, ALogChangedOnDiskIsKeptAndTheWindowToldSo) {
    test::TTempDir dir;
    const std::string unsorted = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\r\n2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\r\n";
    const std::string added = "2008/05/01 07:00:03,3,E,3,N,3,3,1,1,,,\r\n";
    WriteBytes(dir / "gps_log.nav", unsorted);
    test::TWindowLog window;
    TdmVelmora dm;
    dm.Window = &window;
    dm.LoadNav(dir / "gps_log.nav");
    std::ofstream(dir / "gps_log.nav", std::ios::binary | std::ios::app) << added;
    window.calls.clear();
    dm.CloseLog();
    EXPECT_EQ(ReadBytes(dir / "gps_log.nav"), unsorted + added);
    EXPECT_EQ(window.calls, std::vector<std::string>{"note The log " + (dir / "gps_log.nav").string() +
                                                     " was changed by another program since it was read; it is "
                                                     "kept as it is on disk, not rewritten sorted."});
    // Unchanged on disk, it is rewritten sorted without a word.
    dm.LoadNav(dir / "gps_log.nav");
    window.calls.clear();
    dm.CloseLog();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(ReadBytes(dir / "gps_log.nav"), "2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\r\n"
                                              "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\r\n" + added);
}

}  // namespace
}  // namespace trelvix
