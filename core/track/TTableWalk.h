#pragma once
// A walk over the track table: remembers the current row and disables the
// display controls; on leaving (also by an exception) returns to the row
// and enables the controls again.
#include "core/track/TTrackTable.h"

namespace trelvix {

class TTableWalk {
public:
    explicit TTableWalk(TTrackTable& table) : table_(table), bookmark_(table.GetBookmark()) {
        table_.DisableControls();
    }
    ~TTableWalk() {
        if (bookmark_ != TTrackTable::NoBookmark) table_.GotoBookmark(bookmark_);
        table_.EnableControls();
    }
    TTableWalk(const TTableWalk&) = delete;
    TTableWalk& operator=(const TTableWalk&) = delete;

    // Do not go back: the walk itself decides where the cursor ends.
    void KeepPosition() { bookmark_ = TTrackTable::NoBookmark; }

private:
    TTrackTable& table_;
    TTrackTable::TBookmark bookmark_;
};

}  // namespace trelvix
