#pragma once
// The bytes of an export while it is being built: appended piece by piece,
// held in blocks of about a megabyte so a large export never copies itself to
// grow, and written out once through the atomic file writer.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

class TTextBuffer {
public:
    static constexpr size_t BlockSize = 1 << 20;

    TTextBuffer() { current_.reserve(BlockSize + 4096); }

    // The block being filled; append to it freely, then call Appended().
    std::string& Tail() { return current_; }
    void Appended() {
        if (current_.size() >= BlockSize) Seal();
    }
    void Append(std::string_view bytes) {
        current_.append(bytes);
        Appended();
    }

    size_t Size() const { return sealedSize_ + current_.size(); }
    // Everything in one string (tests and small outputs).
    std::string Str() const;

    // Writes the bytes to `file` through a temporary file and a rename. A
    // failure throws ETrelvixError naming the file, with the system's reason,
    // and leaves an existing file unchanged.
    void SaveToFile(const std::filesystem::path& file) const;

private:
    void Seal();

    std::vector<std::string> blocks_;
    std::string current_;
    size_t sealedSize_ = 0;
};

// The error text of a file an export cannot write.
std::string CannotCreateText(const std::filesystem::path& file);

}  // namespace trelvix
