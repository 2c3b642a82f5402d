#pragma once
// A track file read from disk in blocks, whole or line by line, so that a
// reader never holds more than a block of it: the XML readers take the
// blocks, the NMEA and CSV readers the lines.
#include "core/app/SafeFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

class TTrackFileStream {
public:
    static constexpr size_t BlockSize = 1 << 20;
    // Longer lines are handed on cut to this (LineCut() says so): no line
    // of these formats is near it, and one without an end must not fill the
    // memory.
    static constexpr size_t MaxLineLength = 1 << 16;

    // Opens the file; one that cannot be opened (or is gone) throws
    // ETrelvixError "Can't read <file>" with the system's reason.
    explicit TTrackFileStream(const std::filesystem::path& file);

    // The next block of the file; empty at its end. A read error throws.
    std::string_view NextBlock();
    // Block reading goes on from byte `offset` of the file, as if the bytes
    // before it had been read (not for line reading).
    void SkipTo(uint64_t offset);
    // The next line without its end (LF, CR or CR LF), false at the end of
    // the file. LineNumber() then counts it from 1.
    bool NextLine(std::string_view& line);
    uint64_t LineNumber() const { return lineNumber_; }
    // The line NextLine gave was longer than MaxLineLength and is cut.
    bool LineCut() const { return lineCut_; }

    uint64_t Size() const { return size_; }
    uint64_t BytesRead() const { return bytesRead_; }
    const std::filesystem::path& File() const { return file_; }

private:
    bool Fill();  // reads a block behind the unread text; false at the end
    bool NextLongLine(std::string_view& line);

    std::filesystem::path file_;
    TBlockReader reader_;
    uint64_t size_ = 0;
    uint64_t bytesRead_ = 0;
    std::string block_;
    // Line reading: the unread text is text_[pos_, end).
    std::string text_;
    size_t pos_ = 0;
    std::string longHead_;
    bool atEnd_ = false;
    uint64_t lineNumber_ = 0;
    bool lineCut_ = false;
};

}  // namespace trelvix
