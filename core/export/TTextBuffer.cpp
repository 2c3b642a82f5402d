/*
 * Seals, merges and writes out the block buffer: Seal moves a full block into blocks_ or, once
 * StreamTo has opened the temporary file, writes it there. SaveToFile then completes either that
 * streamed file, which it must name again, or a new one.
 */
#include "core/export/TTextBuffer.h"
#include "core/app/FileNameText.h"

#include <stdexcept>

namespace trelvix {

// sealedSize_ counts every sealed byte, kept or written, so Size stays right after streamed blocks
// leave memory.
void TTextBuffer::Seal() {
    sealedSize_ += current_.size();
    if (sink_) {
        sink_->Write(current_);
        current_.clear();
        return;
    }
    blocks_.push_back(std::move(current_));
    // A moved-from string has no guaranteed state, so it is reset and given a whole block's room,
    // as Appended reserves it.
    current_ = std::string();
    current_.reserve(BlockSize + 4096);
}

void TTextBuffer::Append(const TTextBuffer& other) {
    if (other.sink_) throw std::logic_error("Text buffer: a streamed buffer cannot be appended");
    if (sink_) {
        // Its blocks go straight to the file after what is pending here, its
        // last one too: a fragment's text is written, never copied.
        if (other.Size() == 0) return;
        if (!current_.empty()) Seal();
        for (const std::string& b : other.blocks_) sink_->Write(b);
        sink_->Write(other.current_);
        sealedSize_ += other.Size();
        return;
    }
    // Unstreamed, the other buffer passes through Append, so its bytes are split again at this
    // buffer's block boundaries.
    for (const std::string& b : other.blocks_) Append(b);
    Append(other.current_);
}

std::string TTextBuffer::Str() const {
    if (sink_) throw std::logic_error("Text buffer: streamed to a file");
    std::string all;
    all.reserve(Size());
    for (const std::string& b : blocks_) all += b;
    all += current_;
    return all;
}

void TTextBuffer::StreamTo(const std::filesystem::path& file) {
    if (sink_) throw std::logic_error("Text buffer: streamed already");
    sink_ = std::make_unique<TAtomicFileWriter>(file, CannotCreateText(file));
    sinkFile_ = file;
    // Blocks sealed before streaming go out first; current_ stays in memory and keeps filling.
    for (const std::string& b : blocks_) sink_->Write(b);
    blocks_.clear();
}

void TTextBuffer::SaveToFile(const std::filesystem::path& file) {
    if (sink_) {
        if (file != sinkFile_) throw std::logic_error("Text buffer: streamed to another file");
        // The unsealed tail is written last, before Commit completes the file.
        sink_->Write(current_);
        sink_->Commit();
        sink_.reset();
        return;
    }
    TAtomicFileWriter writer(file, CannotCreateText(file));
    for (const std::string& b : blocks_) writer.Write(b);
    writer.Write(current_);
    writer.Commit();
}

std::string CannotCreateText(const std::filesystem::path& file) {
    return "Cannot create file \"" + FileNameText(file) + "\"";
}

}  // namespace trelvix
