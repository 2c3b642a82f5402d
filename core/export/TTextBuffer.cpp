#include "core/export/TTextBuffer.h"

#include "core/app/SafeFile.h"

namespace trelvix {

void TTextBuffer::Seal() {
    sealedSize_ += current_.size();
    blocks_.push_back(std::move(current_));
    current_ = std::string();
    current_.reserve(BlockSize + 4096);
}

std::string TTextBuffer::Str() const {
    std::string all;
    all.reserve(Size());
    for (const std::string& b : blocks_) all += b;
    all += current_;
    return all;
}

void TTextBuffer::SaveToFile(const std::filesystem::path& file) const {
    TAtomicFileWriter writer(file, CannotCreateText(file));
    for (const std::string& b : blocks_) writer.Write(b);
    writer.Write(current_);
    writer.Commit();
}

std::string CannotCreateText(const std::filesystem::path& file) {
    return "Cannot create file \"" + file.string() + "\"";
}

}  // namespace trelvix
