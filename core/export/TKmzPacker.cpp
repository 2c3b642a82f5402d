#include "core/export/TKmzPacker.h"

#include "core/export/PhotoSource.h"
#include "core/export/TTextBuffer.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace trelvix {

namespace {

constexpr zip_uint32_t DeflateLevel = 9;
// Every entry an ordinary file (rw-r--r--), whatever the mode of its source.
constexpr zip_uint32_t EntryAttributes = (S_IFREG | 0644u) << 16;

struct TZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipDiscard>;

std::string OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
        if (c != suffix[i]) return false;
    }
    return true;
}

// libzip names no file when a source fails to read; find the one that did.
std::string UnreadableFile(const std::vector<std::pair<std::string, std::filesystem::path>>& files) {
    for (const auto& [name, file] : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return file.string();
        ::close(fd);
    }
    return {};
}

}  // namespace

TKmzPacker::TKmzPacker(std::filesystem::path archive, std::string documentName)
    : archive_(std::move(archive)), documentName_(std::move(documentName)) {}

bool TKmzPacker::IsJpegName(std::string_view name) {
    return EndsWithNoCase(name, ".jpg") || EndsWithNoCase(name, ".jpeg");
}

bool TKmzPacker::CanHold(std::string_view name) const {
    return IsPlainFileName(name) && name != documentName_;
}

std::string TKmzPacker::AddFile(const std::string& name, std::filesystem::path file) {
    // The numbered names follow the name asked for; the extension keeps the
    // entry's kind (stored or deflated) and tells viewers what it holds.
    const size_t dot = name.rfind('.');
    const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    std::string entry = name;
    for (unsigned n = 1;; entry = name.substr(0, stem) + "-" + std::to_string(++n) + name.substr(stem)) {
        if (entry == documentName_) continue;
        const auto [it, added] = index_.try_emplace(entry, files_.size());
        if (added) {
            files_.emplace_back(entry, std::move(file));
            return entry;
        }
        if (files_[it->second].second == file) return entry;
    }
}

void TKmzPacker::Fail(std::string reason) const {
    throw ETrelvixError(TErrorKind::FileWrite, CannotCreateText(archive_), std::move(reason));
}

void TKmzPacker::Pack(std::string_view document) {
    // The archive is built in a temporary of the atomic writer (whose checks
    // and name it so gets) and renamed over the target once complete.
    TAtomicFileWriter writer(archive_, CannotCreateText(archive_));
    int code = 0;
    // ZIP_TRUNCATE: whatever the file held (here: nothing) is not read.
    TZipHandle za(zip_open(writer.TempPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za) Fail(OpenErrorText(code));

    auto add = [&](const std::string& name, zip_source_t* source, zip_int32_t method, zip_uint32_t level) {
        if (!source) Fail(zip_strerror(za.get()));
        const zip_int64_t index = zip_file_add(za.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            Fail(zip_strerror(za.get()));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(za.get(), at, method, level) < 0 ||
            zip_file_set_external_attributes(za.get(), at, 0, ZIP_OPSYS_UNIX, EntryAttributes) < 0)
            Fail(zip_strerror(za.get()));
    };
    // The buffer is read at zip_close, while `document` is still alive.
    add(documentName_, zip_source_buffer(za.get(), document.data(), document.size(), 0), ZIP_CM_DEFLATE,
        DeflateLevel);
    for (const auto& [name, file] : files_) {
        const bool jpeg = IsJpegName(name);
        add(name, zip_source_file(za.get(), file.c_str(), 0, -1), jpeg ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
            jpeg ? 0 : DeflateLevel);
    }

    if (zip_close(za.get()) < 0) {
        std::string reason = zip_strerror(za.get());
        if (const std::string file = UnreadableFile(files_); !file.empty()) reason = file + ": " + reason;
        Fail(std::move(reason));  // the handle discards the archive, removing its temporary file
    }
    za.release();  // zip_close freed it
    writer.CommitWrittenByName();
}

}  // namespace trelvix
