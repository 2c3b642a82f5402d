#pragma once
// The bytes of an export while it is being built: appended piece by piece,
// held in blocks of about a megabyte so a large export never copies itself to
// grow, and written out through the atomic file writer. Streamed, each full
// block goes to the file at once, so a large export never sits in memory.
#include "core/app/SafeFile.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

class TTextBuffer {
public:
    static constexpr size_t BlockSize = 1 << 20;
    static constexpr size_t WholeBlockFrom = 64 << 10;

    // The first block grows as it fills (most exports are small) up to
    // WholeBlockFrom; later blocks are reserved whole.
    TTextBuffer() = default;

    // The block being filled; append to it freely, then call Appended().
    std::string& Tail() { return current_; }
    void Appended() {
        // A first block past a few pages is a large export (or a fragment of
        // one): its room is taken whole, not copied over as it doubles.
        if (current_.size() >= WholeBlockFrom && current_.capacity() < BlockSize) current_.reserve(BlockSize + 4096);
        if (current_.size() >= BlockSize) Seal();
    }
    void Append(std::string_view bytes) {
        current_.append(bytes);
        Appended();
    }
    // Appends all of `other` (a buffer that is not streamed).
    void Append(const TTextBuffer& other);

    size_t Size() const { return sealedSize_ + current_.size(); }
    // Calls f(std::string_view) for each block in order (not when streamed).
    template <class F>
    void ForEachBlock(F&& f) const {
        for (const std::string& b : blocks_) f(std::string_view(b));
        f(std::string_view(current_));
    }
    // Everything in one string (tests and small outputs; not when streamed).
    std::string Str() const;

    // From now on full blocks are written to a temporary file beside `file`
    // (created now: ETrelvixError as SaveToFile throws it), which
    // SaveToFile(file) completes and renames over `file`.
    void StreamTo(const std::filesystem::path& file);
    bool Streamed() const { return sink_ != nullptr; }

    // Writes the bytes to `file` through a temporary file and a rename. A
    // failure throws ETrelvixError naming the file, with the system's reason,
    // and leaves an existing file unchanged.
    void SaveToFile(const std::filesystem::path& file);

private:
    void Seal();

    std::vector<std::string> blocks_;
    std::string current_;
    size_t sealedSize_ = 0;
    std::unique_ptr<TAtomicFileWriter> sink_;
    std::filesystem::path sinkFile_;
};

// Copies `text` to `at` and returns the end: for writers that make a
// record's lines in a scratch of room enough and append them at once.
inline char* PutText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The error text of a file an export cannot write.
std::string CannotCreateText(const std::filesystem::path& file);

}  // namespace trelvix
