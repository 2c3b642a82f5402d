/*
 * Runs the emulator as a child process whose standard output is a pipe, takes the terminal path
 * from its first line, and stops it on destruction. The destructor's waitpid also reaps a child
 * that Kill has already ended.
 */
#include "tests/halvo/EmulatorProcess.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvix::halvo::test {

TEmulatorProcess::TEmulatorProcess(const std::vector<std::string>& args, const std::string& errors) {
    int out[2];
    // Without a pipe, pid_ stays -1 and the terminal stays empty, so Started is false and the
    // destructor does nothing.
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // A test that crashes must not leave its emulator behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], 1);
        if (!errors.empty()) {
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) dup2(fd, 2);
        }
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        std::string exe = TRELVIX_HALVO_EMULATOR;
        argv.push_back(exe.data());
        // execv takes non-const char pointers, so the child works on its own copy of the
        // arguments.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // With the parent's write end closed, read sees end of file if the child exits before printing
    // a newline.
    close(out[1]);
    // The first line is the terminal's path; give the emulator 10 s to start.
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    terminal_ = line;
}

void TEmulatorProcess::Kill() const {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

TEmulatorProcess::~TEmulatorProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

}  // namespace trelvix::halvo::test
