#pragma once
// Runs halvo-emulator as a child process and hands out its terminal path.
#include <string>
#include <sys/types.h>
#include <vector>

namespace trelvix::halvo::test {

class TEmulatorProcess {
public:
    // errors: a file for the emulator's standard error (what --verbose
    // prints); empty: the test's own.
    explicit TEmulatorProcess(const std::vector<std::string>& args, const std::string& errors = {});
    ~TEmulatorProcess();
    const std::string& Terminal() const { return terminal_; }
    bool Started() const { return !terminal_.empty(); }
    // Ends the emulator at once: its line goes away under a client still waiting on it.
    void Kill() const;

private:
    pid_t pid_ = -1;
    std::string terminal_;
};

}  // namespace trelvix::halvo::test
