#pragma once
// Small helpers for tests that read and write real files: a fresh temporary
// folder per test, and whole-file reads and writes in bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

namespace trelvix::test {

// Built with a sanitizer that reserves more address space than a memory
// limit leaves (gcc names it with __SANITIZE_*__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool AddressSpaceSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool AddressSpaceSanitized = true;
#else
inline constexpr bool AddressSpaceSanitized = false;
#endif
#else
inline constexpr bool AddressSpaceSanitized = false;
#endif

class TTempDir {
public:
    TTempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("trelvix-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Doubles as a program on this machine writes them in binary: their bytes
// in the machine's own order, one after another.
inline std::string NativeDoubles(const std::vector<double>& values) {
    std::string bytes(values.size() * sizeof(double), '\0');
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A log of `points` one-second points written newest first, so that loading
// it has to sort every one of them.
inline std::string NewestFirstLog(int points) {
    std::string content;
    content.reserve(static_cast<size_t>(points) * 40);
    for (int i = 0; i < points; ++i) {
        const int t = points - 1 - i;
        char line[80];
        std::snprintf(line, sizeof line, "2008/05/%02d %02d:%02d:%02d,1,E,2,N,3,4,1,1,,,\n", 1 + t / 86400,
                      t / 3600 % 24, t / 60 % 60, t % 60);
        content += line;
    }
    return content;
}

// Targets that are not regular files. The device is a null device made in
// the test's own folder (only root may make one; false otherwise): a test
// never points a writer at the machine's /dev/null.
inline bool MakeFifo(const std::filesystem::path& file) { return ::mkfifo(file.c_str(), 0666) == 0; }
inline bool MakeNullDevice(const std::filesystem::path& file) {
    return ::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Runs a shell command; its exit status, 127 when the program is missing.
inline int RunProgram(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

inline std::string TestData(const std::string& relative) {
    return ReadBytes(std::filesystem::path(TRELVIX_TEST_DATA) / relative);
}

// While alive, writes past `bytes` in any file fail with EFBIG, as on a full
// disk; works for root too, unlike read-only folders.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace trelvix::test
