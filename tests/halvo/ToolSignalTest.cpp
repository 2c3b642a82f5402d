// A signal to trelvix-tool while it downloads, after the logger's logging
// was switched off and before it is switched on again (the emulator holds
// its memory answer until the signals are in): the tool stops the transfer,
// the logger logs again, the old log stays, and the exit status tells the
// signal. A repeated signal (a terminal's hang-up comes twice) changes none
// of that.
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
    // Waits until no signal is pending for the tool: the last one sent has
    // reached its handler (or ended it). False after a minute.
    bool SignalsTaken() const {
        const std::string status = "/proc/" + std::to_string(pid_) + "/status";
        for (int i = 0; i < 6000; ++i) {
            const std::string text = ReadText(status);
            if (text.empty() || (text.find("\nSigPnd:\t0000000000000000\n") != std::string::npos &&
                                 text.find("\nShdPnd:\t0000000000000000\n") != std::string::npos))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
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
    int Times = 1;  // sent one after another, each after the one before was taken
    const char* CaseName = nullptr;
};

class ToolSignalTest : public test::TDownloadFixture, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(ToolSignalTest, StopsTheTransferAndLeavesTheLoggerLogging) {
    PutOldLog();
    std::ofstream(source_, std::ios::binary) << test::SourceLog(12);
    const std::filesystem::path heard = dir_ / "emulator.err";
    const std::filesystem::path hold = dir_ / "hold";
    std::ofstream(hold) << "";
    test::TEmulatorProcess emulator({"--nav", source_.string(), "--hold", hold.string(), "--verbose"}, heard.string());
    ASSERT_TRUE(emulator.Started());

    TToolProcess tool({"download", "--device", emulator.Terminal(), target_.string()}, dir_ / "out", dir_ / "err");
    ASSERT_TRUE(AwaitText(heard, "<- PMTK182,7,")) << ReadText(heard);  // logging off, the memory asked for
    for (int i = 0; i < GetParam().Times; ++i) {
        tool.Signal(GetParam().Signal);
        ASSERT_TRUE(tool.SignalsTaken());
    }
    std::filesystem::remove(hold);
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
    {"SIGHUP", SIGHUP, 129, 2, "SIGHUPTwice"},
    {"SIGTERM", SIGTERM, 143, 3, "SIGTERMThrice"},
};
INSTANTIATE_TEST_SUITE_P(Signals, ToolSignalTest, ::testing::ValuesIn(SignalCases),
                         [](const auto& info) {
                             return std::string(info.param.CaseName ? info.param.CaseName : info.param.Name);
                         });

}  // namespace
}  // namespace trelvix::halvo
