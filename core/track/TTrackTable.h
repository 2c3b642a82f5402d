#pragma once
// The track table (CDSVelmora): the loaded Track points in ascending
// GPS_DATETIME order, and the current view, the points the last filter pass
// accepted. Everything shown or exported walks the view.
//
// Ownership: the table owns its rows. Rows are stored in the order they came
// (Open, then Insert appends) and never move, so a row number is a stable
// bookmark; the order lists the rows by time (stable for equal times, null
// times first) and the view is the accepted subsequence of it. Readers such
// as the grid model read row i of the view through Row(i) without copying.
//
// Memory: rows that came in time order need no order list, and a view of
// long stretches of the order is held as runs (TViewRuns); an edit that
// moves or adds a row lists both one by one until the next filter pass.
//
// Observers are told of every change on the thread that makes it; a Qt model
// queues them itself when that is not its own thread.
#include "core/track/TTrackPoint.h"
#include "core/track/TViewRuns.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace trelvix {

class TTrackTableObserver {
public:
    virtual ~TTrackTableObserver() = default;
    // DisableControls/EnableControls: the grid stops and resumes drawing.
    virtual void ControlsDisabled() {}
    virtual void ControlsEnabled() {}
    // The whole view is replaced (open, close, filter pass, a moved key).
    virtual void ViewAboutToChange() {}
    virtual void ViewChanged() {}
    // One row enters the view at viewPos.
    virtual void RowAboutToBeInserted(size_t /*viewPos*/) {}
    virtual void RowInserted(size_t /*viewPos*/) {}
    // The fields of the row at viewPos changed.
    virtual void RowChanged(size_t /*viewPos*/) {}
    // The cursor moved; not sent while the controls are disabled, and sent
    // once when they are enabled again.
    virtual void CursorMoved(size_t /*viewPos*/) {}
};

class TTrackTable {
public:
    using TBookmark = uint32_t;  // a row number; stays valid until Close
    static constexpr size_t npos = std::numeric_limits<size_t>::max();
    static constexpr TBookmark NoBookmark = std::numeric_limits<TBookmark>::max();
    enum class TState { Browse, Edit, Insert };

    TTrackTable() = default;
    TTrackTable(const TTrackTable&) = delete;
    TTrackTable& operator=(const TTrackTable&) = delete;

    // Takes the rows (sorted stably by time if they are not already) and
    // shows all of them until the first filter pass.
    void Open(std::vector<TTrackPoint> rows);
    // The same with the rows' stable time order already found (the file
    // layer's sort): taken when it is that order, else found again.
    void Open(std::vector<TTrackPoint> rows, std::vector<uint32_t> order);
    // The same with rows the caller has found in their stable time order
    // already (the file layer, while reading): not looked through again.
    void OpenInTimeOrder(std::vector<TTrackPoint> rows);
    void Close();
    bool Active() const { return active_; }

    // --- all rows -----------------------------------------------------------
    size_t RowCount() const { return rows_.size(); }
    // The i-th row in time order.
    const TTrackPoint& OrderedRow(size_t i) const { return rows_[OrderAt(i)]; }

    // --- the view -----------------------------------------------------------
    // One pass over every row in ascending time order; `accept` is called once
    // per row, in that order, and the rows it accepts become the view. The
    // cursor goes to the first accepted row (npos when none).
    template <class TAccept>
    void ApplyFilter(TAccept&& accept);
    // Shows every row again.
    void ClearFilter();

    size_t ViewCount() const { return listed_ ? view_.size() : runs_.Size(); }
    bool ViewEmpty() const { return ViewCount() == 0; }
    // Open with at least one point in the current view: what every walk,
    // export and view button asks before it starts.
    bool HasPoints() const { return active_ && !ViewEmpty(); }
    const TTrackPoint& Row(size_t viewPos) const { return rows_[RowIdOf(viewPos)]; }
    TBookmark RowIdOf(size_t viewPos) const { return listed_ ? view_[viewPos] : OrderAt(runs_.At(viewPos)); }

    // --- cursor -------------------------------------------------------------
    // The view position of the current row; npos when the view is empty.
    size_t RecNo() const { return cursor_; }
    bool HasCurrent() const { return cursor_ != npos; }
    const TTrackPoint& Current() const { return Row(cursor_); }
    void First();
    void Last();
    void Next();   // past the last row Eof() turns true and the cursor stays
    void Prior();  // before the first Bof() turns true and the cursor stays
    void MoveTo(size_t viewPos);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    // --- bookmarks ----------------------------------------------------------
    TBookmark GetBookmark() const { return HasCurrent() ? RowIdOf(cursor_) : NoBookmark; }
    // Moves to the bookmarked row; false (cursor unchanged) if it is not in the view.
    bool GotoBookmark(TBookmark bookmark);
    const TTrackPoint& BookmarkedRow(TBookmark bookmark) const { return rows_[bookmark]; }

    // --- search by time (over the view; null times count as earliest) --------
    // The first view position whose time equals `time`, or npos.
    size_t FindKey(TDateTime time) const;
    // The first view position whose time is not earlier than `time`;
    // ViewCount() when every row is earlier.
    size_t LowerBound(TDateTime time) const;
    // Moves to FindKey(time) if found; returns whether it was.
    bool Locate(TDateTime time);

    // --- editing ------------------------------------------------------------
    // Edit: a copy of the current row to change, written back by Post.
    // Insert: a fresh row (every field null), added by Post at its time in the
    // order and in the view, and made current. Cancel drops the buffer.
    TTrackPoint& Edit();
    TTrackPoint& Insert();
    void Post();
    void Cancel();
    TState State() const { return state_; }
    // Rows posted (edited or inserted) since the table was made: whoever
    // must know whether the rows changed since a moment notes it then.
    uint64_t PostCount() const { return posts_; }
    // Logs opened since the table was made: a bookmark noted at one count
    // names the same row while the count stays.
    uint64_t OpenCount() const { return opens_; }
    // Undoing edits: the row's fields put back as they were, its time the
    // same (another time throws); and the rows inserted since the table held
    // `count` taken out again, the cursor kept on its row when that stays.
    // Each counts as a post.
    void PutBack(TBookmark bookmark, TTrackPoint row);
    void TruncateRows(size_t count);

    // --- display controls and observers ---------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    void AddObserver(TTrackTableObserver* observer);
    void RemoveObserver(TTrackTableObserver* observer);


private:
    template <class F>
    void Notify(F&& f) {
        for (TTrackTableObserver* o : observers_) f(*o);
    }
    // Opening: the rows taken (the view about to change), then shown in
    // `order`, all of them in the view.
    void TakeRows(std::vector<TTrackPoint> rows);
    void Show(std::vector<uint32_t> order);
    void SetCursor(size_t viewPos);
    void ResetCursor();
    uint32_t OrderAt(size_t orderPos) const { return order_.empty() ? static_cast<uint32_t>(orderPos) : order_[orderPos]; }
    // The view position of row `id`; npos when the view does not hold it.
    size_t ViewPositionOf(uint32_t id) const;
    // The first view position whose row's time key is above `key`.
    size_t ViewUpperBound(double key) const;
    // A new view: emptied, filled with Accepted (order positions, ascending), finished.
    void ClearView();
    void Accepted(size_t orderPos) {
        if (listed_) {
            view_.push_back(OrderAt(orderPos));
            return;
        }
        runs_.Add(static_cast<uint32_t>(orderPos));
        if (runs_.Fragmented()) ListView();
    }
    // The view so far moved from runs_ to view_.
    void ListView();
    void FinishView();
    // Before an edit moves or adds rows: the order and the view listed row by row.
    void ListOrderAndView();
    // In the listed order: the first position whose row's time key is above
    // `key`, and the position of row `id`.
    size_t OrderUpperBound(double key) const;
    size_t OrderPositionOf(uint32_t id) const;
    void PostEdit();
    void PostInsert();

    std::vector<TTrackPoint> rows_;
    std::vector<uint32_t> order_;  // rows by time; empty while that is the rows' own order
    bool listed_ = false;          // the view is in view_, else in runs_
    std::vector<uint32_t> view_;   // accepted rows by time, listed
    TViewRuns runs_;               // the view as runs of order positions
    size_t cursor_ = npos;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    TState state_ = TState::Browse;
    TTrackPoint buffer_;
    uint64_t posts_ = 0;
    uint64_t opens_ = 0;
    int disabled_ = 0;
    std::vector<TTrackTableObserver*> observers_;
};

template <class TAccept>
void TTrackTable::ApplyFilter(TAccept&& accept) {
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    ClearView();
    try {
        const size_t n = rows_.size();
        for (size_t k = 0; k < n; ++k)
            if (accept(static_cast<const TTrackPoint&>(rows_[OrderAt(k)]))) Accepted(k);
        FinishView();
    } catch (...) {
        ClearView();  // a pass that failed shows nothing rather than a part
        FinishView();
        ResetCursor();
        Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
        throw;
    }
    ResetCursor();
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
}

}  // namespace trelvix
