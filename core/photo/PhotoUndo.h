#pragma once
// The undo of the last photo mapping action: an automatic run, a single or
// manual mapping, or a removal of mappings. Before the action it notes the
// photo places the log's points hold and how many points there are; before
// a photo is tagged it keeps the photo's bytes in a private folder. Undo
// puts the places back, takes out the points the action added, and writes
// the kept bytes back over the photos. Only the last action is kept: the
// next one, or the end of the session, lets the kept bytes go.
#include "core/track/TTrackTable.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {

class TdmVelmora;

class TPhotoUndo {
public:
    TPhotoUndo() = default;
    // Removes the kept bytes.
    ~TPhotoUndo();
    TPhotoUndo(const TPhotoUndo&) = delete;
    TPhotoUndo& operator=(const TPhotoUndo&) = delete;

    // Before an action on the loaded log: forgets the last action and notes
    // the places of every point. `what` names the action ("photo mapping").
    void Begin(const TdmVelmora& dm, std::string what);
    // Before `photo` is tagged: keeps its bytes (once per action). Throws
    // ETrelvixError naming the photo when they cannot be kept; the photo is
    // then not to be tagged.
    void KeepPhoto(const std::filesystem::path& photo);
    // A kept photo that was not tagged after all: its copy goes.
    void ForgetPhoto(const std::filesystem::path& photo);
    // After the action: the table as it now is. An action that changed
    // neither a point nor a photo leaves nothing to undo.
    void End(const TdmVelmora& dm);

    // Whether the last action can be undone: it changed something, and the
    // log is the one it changed, with no edit since.
    bool CanUndo(const TdmVelmora& dm) const;
    // The action's name, for the menu ("Undo photo mapping").
    const std::string& What() const { return what_; }

    struct TResult {
        size_t Places = 0;  // points whose photo place was put back or that were taken out
        size_t Photos = 0;  // photos given back their bytes
        std::vector<std::string> Failures;  // photos that could not be written back, each with why
    };
    // Puts the places and the photos back and forgets the action. Nothing
    // (an empty result) when CanUndo is false.
    TResult Undo(TdmVelmora& dm);
    // Forgets the action and lets the kept bytes go.
    void Clear();

private:
    struct TKeptPhoto {
        std::filesystem::path Photo, Copy;
    };

    std::string what_;
    bool begun_ = false, changed_ = false;
    uint64_t opens_ = 0, postsAfter_ = 0;
    size_t rowsBefore_ = 0;
    // The points that held a photo place before, as they were.
    std::vector<std::pair<TTrackTable::TBookmark, TTrackPoint>> places_;
    std::vector<TKeptPhoto> photos_;
    std::filesystem::path folder_;  // the kept bytes' private folder, made at the first photo
};

}  // namespace trelvix
