#pragma once
// Runs trelvix-tool with arguments and collects its exit status, standard
// output and standard error. Arguments are quoted for the shell here.
#include "tests/core/TestFiles.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace trelvix::test {

struct TToolResult {
    int status = -1;
    std::string out, err;
};

inline std::string ShellQuoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline TToolResult RunTool(const std::vector<std::string>& args) {
    TTempDir dir;
    std::string command = ShellQuoted(TRELVIX_TOOL);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted((dir / "out").string()) + " 2>" + ShellQuoted((dir / "err").string());
    const int raw = std::system(command.c_str());
    TToolResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadBytes(dir / "out");
    r.err = ReadBytes(dir / "err");
    return r;
}

// A file of the test data folder.
inline std::string DataPath(const std::string& relative) { return std::string(TRELVIX_TEST_DATA) + "/" + relative; }

}  // namespace trelvix::test
