// A signal to trelvix-tool while it downloads from a slow emulator, after
// the logger's logging was switched off and before it is switched on again:
// the tool stops the transfer, the logger logs again, the old log stays, and
// the exit status tells the signal.
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trelvix::halvo {
namespace {

using test::ReadText;

// trelvix-tool started in the background, its output in files.
class TToolProcess {
public:
    TToolProcess(const std::vector<std::string>& args, const std::filesystem::path& out,
                 const std::filesystem::path& err) {
        pid_ = fork();
        if (pid_ == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<std::string> copy = args;
            std::vector<char*> argv;
            std::string exe = TRELVIX_TOOL;
            argv.push_back(exe.data());
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~TToolProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status, or -1 when it did not exit by itself.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Waits until `file` holds `text`; false after a minute (a hang guard, not a
// measure).
bool AwaitText(const std::filesystem::path& file, const std::string& text) {
    for (int i = 0; i < 6000; ++i) {
        if (ReadText(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct TSignalCase {
    const char* Name;
    int Signal;
    int Status;
};

class ToolSignalTest : public test::TDownloadFixture, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(ToolSignalTest, StopsTheTransferAndLeavesTheLoggerLogging) {
    PutOldLog();
    // A few points at 19200 baud: the memory reads take a second or two.
    std::ofstream(source_, std::ios::binary) << test::SourceLog(12);
    const std::filesystem::path heard = dir_ / "emulator.err";
    test::TEmulatorProcess emulator({"--nav", source_.string(), "--baud", "19200", "--verbose"}, heard.string());
    ASSERT_TRUE(emulator.Started());

    TToolProcess tool({"download", "--device", emulator.Terminal(), target_.string()}, dir_ / "out", dir_ / "err");
    ASSERT_TRUE(AwaitText(heard, "<- PMTK182,5\n")) << ReadText(heard);  // logging switched off
    tool.Signal(GetParam().Signal);
    EXPECT_EQ(GetParam().Status, tool.Wait()) << ReadText(dir_ / "err");

    const std::string err = ReadText(dir_ / "err");
    EXPECT_NE(std::string::npos, err.find(std::string("trelvix-tool: Download cancelled by ") + GetParam().Name))
        << err;
    EXPECT_EQ("", ReadText(dir_ / "out"));
    const std::string commands = ReadText(heard);
    EXPECT_NE(std::string::npos, commands.find("<- PMTK182,4\n", commands.find("<- PMTK182,5\n"))) << commands;
    EXPECT_TRUE(test::LoggerLogging(emulator.Terminal()));
    EXPECT_EQ(test::OldLog, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));
}

const TSignalCase SignalCases[] = {
    {"SIGINT", SIGINT, 130},
    {"SIGTERM", SIGTERM, 143},
    {"SIGHUP", SIGHUP, 129},
};
INSTANTIATE_TEST_SUITE_P(Signals, ToolSignalTest, ::testing::ValuesIn(SignalCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace trelvix::halvo
