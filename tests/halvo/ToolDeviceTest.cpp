// trelvix-tool ports, download and purge against the emulator.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include "core/app/TRegistryStore.h"
#include "core/device/TPortList.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace trelvix::halvo {
namespace {

using trelvix::test::RunTool;

// The emulator serves these lines and each successful download is expected to write them back byte
// for byte, CRLF endings included, so tests compare the log file to this string directly.
std::string SmallLog() {
    return "2024/05/01 07:00:00,8.5,E,47.25,N,400,10.5,1,1,,,\r\n"
           "2024/05/01 07:00:05,8.5001,E,47.2501,N,401,11,-1,1,,,\r\n"
           "2024/05/01 09:00:00,8.6,E,47.3,N,380,0,1,2,,,\r\n";
}

// Points the settings folder of the programs this test starts at `home`.
class TScopedConfigHome {
public:
    // setenv changes this process's own environment, which programs started afterwards inherit;
    // the value found at construction is kept so the destructor can put it back.
    explicit TScopedConfigHome(const std::filesystem::path& home) {
        if (const char* was = std::getenv("XDG_CONFIG_HOME")) previous_ = was;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    // When the variable was unset at construction it is unset again rather than left pointing at
    // the scratch folder.
    ~TScopedConfigHome() {
        if (previous_) setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    // Copying is deleted so that the restore in the destructor runs once per object.
    TScopedConfigHome(const TScopedConfigHome&) = delete;
    TScopedConfigHome& operator=(const TScopedConfigHome&) = delete;

private:
    // Empty when XDG_CONFIG_HOME was not set at construction.
    std::optional<std::string> previous_;
};

// The window's setting that names extra serial devices, in the settings
// folder under `home` as the program keeps it.
void WriteSerialDevices(const std::filesystem::path& home, const TRegValue& value) {
    // The registry file lives under home/trelvix, which must exist before the store writes to it.
    std::filesystem::create_directories(home / "trelvix");
    TRegistryStore machine(home / "trelvix" / "HKEY_LOCAL_MACHINE.reg");
    machine.WriteValue("\\Software\\Trelvix", "SerialDevices", value);
}

class ToolDeviceTest : public ::testing::Test {
protected:
    // Binary mode keeps the CRLF line endings of the source; the work folder starts empty, which
    // the refusal test relies on.
    void SetUp() override {
        std::ofstream(dir_ / "source.nav", std::ios::binary) << SmallLog();
        std::filesystem::create_directories(dir_ / "work");
    }
    std::string Work() const { return (dir_ / "work").string(); }
    test::TScratchDir dir_;
};

// Runs four tool calls against one emulator in order: a download, a purge, a download of the now
// empty memory, and another download with nothing left to keep.
TEST_F(ToolDeviceTest, DownloadPurgeAndDownloadAgain) {
    test::TEmulatorProcess emulator({"--nav", (dir_ / "source.nav").string()});
    ASSERT_TRUE(emulator.Started());
    auto r = RunTool({"download", "--device", emulator.Terminal(), Work()});
    EXPECT_EQ(0, r.status) << r.err;
    // Three points fill so little of the memory that the usage rounds to 0%.
    EXPECT_EQ("Memory usage: 0%\n", r.out);
    EXPECT_NE(std::string::npos, r.err.find("Downloading: block 1 of 1\n")) << r.err;
    EXPECT_EQ(SmallLog(), test::ReadText(dir_ / "work" / "gps_log.nav"));

    r = RunTool({"purge", "--device", emulator.Terminal()});
    EXPECT_EQ(0, r.status) << r.err;
    // After the purge the logger holds nothing, so the existing log is replaced by an empty file
    // and the old one is moved into a history folder.
    r = RunTool({"download", "--device", emulator.Terminal(), "--unit", "2", "--tz", "8", Work()});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", test::ReadText(dir_ / "work" / "gps_log.nav"));
    // The log the empty download replaced is kept, and the tool says where.
    std::smatch kept;
    // regex_match must match all of the output; the captured group is the kept file's path
    // relative to the work folder.
    ASSERT_TRUE(std::regex_match(r.out, kept,
                                 std::regex("Memory usage: 0%\nThe logger holds no points; the previous log was "
                                            "kept as (history/gps_log-[0-9]{8}-[0-9]{6}\\.nav)\n")))
        << r.out;
    EXPECT_EQ(SmallLog(), test::ReadText(dir_ / "work" / kept[1].str()));

    // The log is empty now, and the expected output names no kept file.
    r = RunTool({"download", "--device", emulator.Terminal(), Work()});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("Memory usage: 0%\nThe logger holds no points\n", r.out);
}

TEST_F(ToolDeviceTest, DownloadSaysWhereThePreviousLogWasKept) {
    // A log is already present before the download, so the tool has something to move aside.
    std::ofstream(dir_ / "work" / "gps_log.nav", std::ios::binary) << test::OldLog;
    test::TEmulatorProcess emulator({"--nav", (dir_ / "source.nav").string()});
    const auto r = RunTool({"download", "--device", emulator.Terminal(), Work()});
    EXPECT_EQ(0, r.status) << r.err;
    std::smatch kept;
    ASSERT_TRUE(std::regex_match(
        r.out, kept,
        std::regex("Memory usage: 0%\nThe previous log was kept as (history/gps_log-[0-9]{8}-[0-9]{6}\\.nav)\n")))
        << r.out;
    EXPECT_EQ(test::OldLog, test::ReadText(dir_ / "work" / kept[1].str()));
    EXPECT_EQ(SmallLog(), test::ReadText(dir_ / "work" / "gps_log.nav"));
}

TEST_F(ToolDeviceTest, AFailedDownloadSaysWhyAndKeepsThePreviousLog) {
    std::ofstream(dir_ / "work" / "gps_log.nav", std::ios::binary) << "previous\r\n";
    // With this option the transfer fails and the tool reports a lost connection; the previous log
    // must stay untouched.
    test::TEmulatorProcess emulator({"--nav", (dir_ / "source.nav").string(), "--disconnect", "1"});
    const auto r = RunTool({"download", "--device", emulator.Terminal(), Work()});
    // Status 1 marks a failure while running, unlike status 2 for the bad arguments in
    // ArgumentErrors.
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("trelvix-tool: Download failed: ")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("connection was lost")) << r.err;
    EXPECT_EQ("previous\r\n", test::ReadText(dir_ / "work" / "gps_log.nav"));
}

// A path that names no character device once received our commands (a log
// named by mistake began with "$PMTK605*31"): refused, nothing written.
TEST_F(ToolDeviceTest, ADevicePathThatIsNoCharacterDeviceIsRefused) {
    // The symlink points at the regular file, and the expected message calls it a regular file, so
    // the type check follows links.
    const std::filesystem::path file = dir_ / "x.nav", fifo = dir_ / "fifo", link = dir_ / "link";
    std::ofstream(file, std::ios::binary) << SmallLog();
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::filesystem::create_symlink(file, link);
    const struct {
        std::filesystem::path Path;
        const char* Kind;
    } cases[] = {{file, "a regular file"}, {dir_ / "work", "a folder"}, {fifo, "a FIFO"}, {link, "a regular file"}};
    // Both download and purge are run against every path, and each must be refused with a message
    // that names the path and its kind.
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"download", "--device", c.Path.string(), Work()},
              std::vector<std::string>{"purge", "--device", c.Path.string()}}) {
            SCOPED_TRACE(::testing::PrintToString(command));
            const auto r = RunTool(command);
            EXPECT_EQ(1, r.status);
            EXPECT_NE(std::string::npos, r.err.find(c.Path.string() + " is not a serial device: it is " + c.Kind))
                << r.err;
        }
    }
    // After all refusals the file is unchanged, the FIFO is still a FIFO, and the work folder is
    // empty, so nothing was written anywhere.
    EXPECT_EQ(SmallLog(), test::ReadText(file));
    struct stat st {};
    ASSERT_EQ(0, ::lstat(fifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "work"));
}

// A pipe in place of the log is refused by name and stays a pipe: the
// download never swaps the user's node for a file.
TEST_F(ToolDeviceTest, ALogThatIsAPipeIsRefused) {
    // A FIFO sits where the download would write its log.
    const std::filesystem::path log = dir_ / "work" / "gps_log.nav";
    ASSERT_TRUE(trelvix::test::MakeFifo(log));
    test::TEmulatorProcess emulator({"--nav", (dir_ / "source.nav").string()});
    ASSERT_TRUE(emulator.Started());
    const auto r = RunTool({"download", "--device", emulator.Terminal(), Work()});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(log.string() + ": it is a FIFO, not a regular file")) << r.err;
    // symlink_status examines the node itself, so this fails if the node was replaced by a regular
    // file.
    EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::symlink_status(log).type());
}

// Every command here is malformed and must exit with status 2.
TEST_F(ToolDeviceTest, ArgumentErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"download", "--port", "0", Work()},          {"download", "--port", "257", Work()},
        {"download", "--port", "3", "--device", "/dev/x", Work()},
        {"download", "--unit", "3", Work()},           {"download", "--tz", "abc", Work()},
        {"download"},                                  {"purge", "extra"},
        // The program's call takes at most 255 characters of folder; a cut
        // path would put the log elsewhere.
        {"download", "--port", "3", "/tmp/" + std::string(260, 'x')},
        {"ports", "extra"},
    };
    for (const auto& c : cases) EXPECT_EQ(2, RunTool(c).status) << ::testing::PrintToString(c);
}

// The numbered lines of `ports`, by number.
std::map<int, std::string> PortLines(const std::string& out) {
    std::map<int, std::string> ports;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        int n = 0;
        char device[256] = {};
        EXPECT_EQ(2, std::sscanf(line.c_str(), "%d %255s", &n, device)) << line;
        ports[n] = device;
    }
    return ports;
}

TEST_F(ToolDeviceTest, PortsListsNumberedDevices) {
    // The settings folder does not exist, so only devices found on the system are listed, all
    // numbered below FirstSettingsPort.
    TScopedConfigHome config(dir_ / "config");  // no settings there
    const auto r = RunTool({"ports"});
    EXPECT_EQ(0, r.status);
    for (const auto& [n, device] : PortLines(r.out)) {
        EXPECT_GE(n, 1);
        EXPECT_LT(n, FirstSettingsPort);
        // rfind at position 0 tests for a prefix: each device path must begin with /dev/tty.
        EXPECT_EQ(0, device.rfind("/dev/tty", 0)) << n << " " << device;
    }
}

// The devices named in the program's settings join the list from port 193
// on, as the window offers them; a value that is no text names none.
TEST_F(ToolDeviceTest, PortsAndDownloadTakeTheDevicesNamedInTheSettings) {
    struct TCase {
        std::optional<TRegValue> Value;
        std::vector<std::string> Named;  // at 193, 194, ...
    };
    // A text value separated by "; " gives one device per part with the spaces trimmed; an empty
    // string, a DWORD and a missing value each give none.
    const std::vector<TCase> cases = {
        {TRegValue::FromString("/dev/pts/77; /tmp/second"), {"/dev/pts/77", "/tmp/second"}},
        {TRegValue::FromString(""), {}},
        {TRegValue::FromDWord(5), {}},
        {std::nullopt, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case has its own home folder so that settings written for an earlier case cannot
        // leak into a later one.
        const std::filesystem::path home = dir_ / ("config" + std::to_string(i));
        if (cases[i].Value) WriteSerialDevices(home, *cases[i].Value);
        TScopedConfigHome config(home);
        const auto r = RunTool({"ports"});
        EXPECT_EQ(0, r.status) << r.err;
        std::vector<std::string> named;
        for (const auto& [n, device] : PortLines(r.out))
            if (n >= FirstSettingsPort) named.push_back(device);
        EXPECT_EQ(cases[i].Named, named) << "case " << i << ":\n" << r.out;
    }

    // The number `ports` gives the emulator is the one `download` reaches.
    test::TEmulatorProcess emulator({"--nav", (dir_ / "source.nav").string()});
    ASSERT_TRUE(emulator.Started());
    // The emulator's terminal is named in the settings, so it must appear at the first settings
    // port.
    WriteSerialDevices(dir_ / "emulator", TRegValue::FromString(emulator.Terminal()));
    TScopedConfigHome config(dir_ / "emulator");
    auto r = RunTool({"ports"});
    // operator[] inserts an empty string when the number is missing, so a missing port shows up as
    // a mismatch with an empty device.
    EXPECT_EQ(emulator.Terminal(), PortLines(r.out)[FirstSettingsPort]) << r.out;
    // The download reaches the emulator through the port number alone, with no device path given.
    r = RunTool({"download", "--port", std::to_string(FirstSettingsPort), Work()});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(SmallLog(), test::ReadText(dir_ / "work" / "gps_log.nav"));
}

}  // namespace
}  // namespace trelvix::halvo
