/*
 * Records what a mapping run changed so that one undo can take it back. Begin snapshots the
 * table's open, post and row counts and the photo fields of every row holding one, and KeepPhoto
 * copies each photo's bytes before it is tagged. End decides whether there is anything to undo.
 * Undo works only while the table has not been reopened, posted to since End or shortened; it
 * drops added rows, restores the photo fields, writes the kept bytes back and clears everything.
 */
#include "core/photo/PhotoUndo.h"
#include "core/app/FileNameText.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

#include <algorithm>
#include <cstdlib>

namespace trelvix {

namespace {

// A field counts when it has text or is not null, so an empty but non-null field still holds a
// place.
bool HoldsPlace(const TTrackPoint& p) {
    return !p.PATH().Empty() || !p.FILENAME().Empty() || !p.IsNull(TField::PATH) || !p.IsNull(TField::FILENAME);
}

// Whether `now` holds the place `before` held (none when null).
bool SamePlace(const TTrackPoint& now, const TTrackPoint* before) {
    if (!before) return !HoldsPlace(now);
    return now.PATH().View() == before->PATH().View() && now.FILENAME().View() == before->FILENAME().View() &&
           now.IsNull(TField::PATH) == before->IsNull(TField::PATH) &&
           now.IsNull(TField::FILENAME) == before->IsNull(TField::FILENAME);
}

// A folder only this user reads, for the photos' bytes.
std::filesystem::path MakePrivateFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "trelvix-undo-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the returned pattern is the folder actually made.
    if (ec || !mkdtemp(pattern.data()))
        throw ETrelvixError(TErrorKind::FileWrite, "Cannot make a folder to keep the photos for undo in " +
                                                       FileNameText(std::filesystem::path(pattern).parent_path()));
    return pattern;
}

}  // namespace

TPhotoUndo::~TPhotoUndo() { Clear(); }

void TPhotoUndo::Clear() {
    if (!folder_.empty()) {
        std::error_code ec;
        // The non-throwing overload is used, so a folder that cannot be removed is simply left
        // behind.
        std::filesystem::remove_all(folder_, ec);
    }
    folder_.clear();
    photos_.clear();
    places_.clear();
    what_.clear();
    begun_ = changed_ = false;
}

void TPhotoUndo::Begin(const TdmVelmora& dm, std::string what) {
    Clear();
    const TTrackTable& table = dm.CDSVelmora;
    // On an inactive table nothing is begun: KeepPhoto and End then do nothing, and CanUndo stays
    // false.
    if (!table.Active()) return;
    begun_ = true;
    what_ = std::move(what);
    opens_ = table.OpenCount();
    postsAfter_ = table.PostCount();
    rowsBefore_ = table.RowCount();
    // Bookmarks are taken as row ids in ascending order, so places_ is sorted by bookmark, which
    // lets Undo walk it in step.
    for (size_t id = 0; id < rowsBefore_; ++id) {
        const auto bookmark = static_cast<TTrackTable::TBookmark>(id);
        if (HoldsPlace(table.BookmarkedRow(bookmark))) places_.emplace_back(bookmark, table.BookmarkedRow(bookmark));
    }
}

void TPhotoUndo::KeepPhoto(const std::filesystem::path& photo) {
    if (!begun_) return;
    // A photo already kept keeps its first copy, the bytes from before this run tagged it.
    for (const TKeptPhoto& k : photos_)
        if (k.Photo == photo) return;
    if (folder_.empty()) folder_ = MakePrivateFolder();
    const std::filesystem::path copy = folder_ / (std::to_string(photos_.size()) + ".jpg");
    std::error_code ec;
    std::filesystem::copy_file(photo, copy, ec);
    if (ec)
        throw ETrelvixError(TErrorKind::FileWrite, "Cannot keep the photo '" + FileNameText(photo) + "' for undo",
                            ec.message());
    photos_.push_back({photo, copy});
}

void TPhotoUndo::ForgetPhoto(const std::filesystem::path& photo) {
    const auto it = std::find_if(photos_.begin(), photos_.end(), [&](const TKeptPhoto& k) { return k.Photo == photo; });
    if (it == photos_.end()) return;
    std::error_code ec;
    std::filesystem::remove(it->Copy, ec);
    photos_.erase(it);
}

void TPhotoUndo::End(const TdmVelmora& dm) {
    if (!begun_) return;
    const TTrackTable& table = dm.CDSVelmora;
    // postsAfter_ moves to the current count, so any later post makes CanUndo false.
    changed_ = table.PostCount() != postsAfter_ || !photos_.empty();
    postsAfter_ = table.PostCount();
    if (!changed_) Clear();
}

bool TPhotoUndo::CanUndo(const TdmVelmora& dm) const {
    const TTrackTable& table = dm.CDSVelmora;
    // Example: Begin at 5 rows, a run adds 2, and 7 >= 5 passes; a reopen or a post after End
    // refuses the undo.
    return changed_ && table.Active() && table.OpenCount() == opens_ && table.PostCount() == postsAfter_ &&
           table.RowCount() >= rowsBefore_;
}

TPhotoUndo::TResult TPhotoUndo::Undo(TdmVelmora& dm) {
    TResult result;
    if (!CanUndo(dm)) return result;
    TTrackTable& table = dm.CDSVelmora;
    // Rows beyond the snapshot were added since Begin; each one dropped counts as a place taken
    // back.
    if (table.RowCount() > rowsBefore_) {
        result.Places += table.RowCount() - rowsBefore_;
        table.TruncateRows(rowsBefore_);
    }
    auto before = places_.begin();
    for (size_t id = 0; id < rowsBefore_; ++id) {
        const auto bookmark = static_cast<TTrackTable::TBookmark>(id);
        // A row gets a snapshot only when the next places_ entry carries its bookmark; otherwise
        // it held nothing at Begin.
        const TTrackPoint* was = before != places_.end() && before->first == bookmark ? &(before++)->second : nullptr;
        const TTrackPoint& now = table.BookmarkedRow(bookmark);
        if (SamePlace(now, was)) continue;
        // Only PATH, FILENAME and their null marks are restored, and the rest of the row stays as
        // it is now.
        TTrackPoint row = now;
        row.PATH() = was ? was->PATH().View() : std::string_view();
        row.FILENAME() = was ? was->FILENAME().View() : std::string_view();
        row.SetNull(TField::PATH, !was || was->IsNull(TField::PATH));
        row.SetNull(TField::FILENAME, !was || was->IsNull(TField::FILENAME));
        table.PutBack(bookmark, std::move(row));
        ++result.Places;
    }
    for (const TKeptPhoto& k : photos_) {
        // A photo that cannot be read back or rewritten goes into Failures, and the other photos
        // are still restored.
        try {
            std::string bytes;
            ReadWholeFile(k.Copy, bytes, "Cannot read the kept copy of the photo '" + FileNameText(k.Photo) + "'");
            WriteFileAtomically(k.Photo, bytes, "Cannot write the photo '" + FileNameText(k.Photo) + "'");
            ++result.Photos;
        } catch (const ETrelvixError& e) {
            result.Failures.push_back(e.FullMessage());
        }
    }
    dm.Flags.MapCurrent = false;
    // Undo runs once: the kept copies are deleted even when some writes failed.
    Clear();
    return result;
}

}  // namespace trelvix
