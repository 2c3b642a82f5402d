#include "core/import/TTrackFileStream.h"

#include "core/app/FileNameText.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trelvix {

TTrackFileStream::TTrackFileStream(const std::filesystem::path& file)
    : file_(file), reader_(file, "Can't read " + FileNameText(file)) {
    if (!reader_.Exists()) throw ETrelvixError(TErrorKind::FileRead, "Can't read " + FileNameText(file), std::strerror(ENOENT));
    size_ = reader_.SizeHint();
}

std::string_view TTrackFileStream::NextBlock() {
    // A small file gets a small block: setting up a megabyte costs more than reading it.
    if (block_.empty()) block_.resize(std::clamp<uint64_t>(size_ + 1, 4096, BlockSize));
    const size_t got = reader_.Read(block_.data(), block_.size());
    bytesRead_ += got;
    return {block_.data(), got};
}

void TTrackFileStream::SkipTo(uint64_t offset) {
    reader_.Seek(offset);
    bytesRead_ = offset;
}

bool TTrackFileStream::Fill() {
    if (atEnd_) return false;
    const std::string_view block = NextBlock();
    if (block.empty()) {
        atEnd_ = true;
        return false;
    }
    // Keep only the unread text before the new block.
    text_.erase(0, pos_);
    pos_ = 0;
    text_.append(block);
    return true;
}

bool TTrackFileStream::NextLine(std::string_view& line) {
    size_t from = pos_;  // where a line end may be, past what was searched
    for (;;) {
        const size_t end = text_.find_first_of("\r\n", from);
        // A CR last in the text may have its LF in the next block.
        if (end != std::string::npos && !(text_[end] == '\r' && end + 1 == text_.size() && !atEnd_)) {
            line = std::string_view(text_).substr(pos_, std::min(end - pos_, MaxLineLength));
            lineCut_ = end - pos_ > MaxLineLength;
            const bool crlf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
            pos_ = end + (crlf ? 2 : 1);
            ++lineNumber_;
            return true;
        }
        if (end == std::string::npos && text_.size() - pos_ > MaxLineLength) return NextLongLine(line);
        const size_t searched = (end == std::string::npos ? text_.size() : end) - pos_;
        if (!Fill()) {
            if (pos_ == text_.size()) return false;
            if (end == std::string::npos) {  // the last line, without an end
                line = std::string_view(text_).substr(pos_, MaxLineLength);
                lineCut_ = text_.size() - pos_ > MaxLineLength;
                pos_ = text_.size();
                ++lineNumber_;
                return true;
            }
        }
        from = pos_ + searched;
    }
}

// A line past the limit: its head stands for it, the rest is passed over.
bool TTrackFileStream::NextLongLine(std::string_view& line) {
    longHead_.assign(text_, pos_, MaxLineLength);
    text_.clear();
    pos_ = 0;
    size_t end = std::string::npos;
    while (Fill() && (end = text_.find_first_of("\r\n")) == std::string::npos) text_.clear();
    if (end == std::string::npos) {
        text_.clear();
    } else {
        pos_ = end;
        if (text_[end] == '\r' && end + 1 == text_.size()) Fill();  // its LF may start the next block
        const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
        pos_ += crlf ? 2 : 1;
    }
    line = longHead_;
    lineCut_ = true;
    ++lineNumber_;
    return true;
}

}  // namespace trelvix
