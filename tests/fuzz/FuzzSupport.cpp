/*
 * Gives each fuzz process one scratch folder that FreshTempDir makes on the first call and empties
 * on every later one. The path lives in a function-local static shared with the exit handler that
 * removes the folder. WriteBytes puts an input into a file there.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace trelvix::fuzz {

namespace {

// A function-local static, so the path exists before its first use and is the same one
// FreshTempDir and RemoveFolder see.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ec;
    // Does nothing if no folder was ever made; errors go into ec, so removal at exit never throws.
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

std::filesystem::path FreshTempDir() {
    std::filesystem::path& folder = Folder();
    if (folder.empty()) {
        // $TMPDIR, else memory: the writers sync every file they replace,
        // which on a disk costs more than the run itself.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/trelvix-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in the buffer itself, which is why pattern is written
        // through data() and then kept.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the fuzz files");
        folder = pattern;
        std::atexit(RemoveFolder);
        return folder;
    }
    // Later calls keep the folder and remove only what the previous input left in it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return folder;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One stream check after the write catches a failed open as well as a failed write.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace trelvix::fuzz
