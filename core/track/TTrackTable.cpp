/*
 * Keeps a log's points in stable time order, with a filtered view and a cursor over that view.
 * Opening runs TakeRows then Show, which checks or finds the order and puts every row in the view
 * as one run. The view is held either as runs of order positions in runs_ or, with listed_ set, as
 * row numbers in view_; an empty order_ means the rows' own order. A post that moves or adds a row
 * first lists both order and view so it can splice them by position.
 */
#include "core/track/TTrackTable.h"

#include "core/app/TrelvixError.h"

#include <algorithm>
#include <numeric>

namespace trelvix {

namespace {

[[noreturn]] void Fail(const char* text) { throw ETrelvixError(TErrorKind::Argument, text); }

}  // namespace

void TTrackTable::Open(std::vector<TTrackPoint> rows) { Open(std::move(rows), {}); }

void TTrackTable::Open(std::vector<TTrackPoint> rows, std::vector<uint32_t> order) {
    TakeRows(std::move(rows));
    // The stable time order is the one order sorted by time with equal times
    // in row order: a given order that is so is taken as it is.
    auto inOrder = [this](const std::vector<uint32_t>& ids) {
        // Example, keys 5, 3, 5 in rows 0, 1, 2: the order 1, 0, 2 passes, while 1, 2, 0 fails
        // because rows 2 and 0 share a time but their numbers fall. Rising numbers within one time
        // leave no room for a repeat.
        if (ids.size() != rows_.size()) return false;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] >= rows_.size()) return false;
            if (i == 0) continue;
            const double a = TimeSortKey(rows_[ids[i - 1]]), b = TimeSortKey(rows_[ids[i]]);
            if (b < a || (b == a && ids[i] <= ids[i - 1])) return false;  // also no number twice
        }
        return true;
    };
    auto rowsInOrder = [this] {
        for (size_t i = 1; i < rows_.size(); ++i)
            if (TimeSortKey(rows_[i]) < TimeSortKey(rows_[i - 1])) return false;
        return true;
    };
    if (order.empty() || !inOrder(order)) {
        order.clear();
        if (!rowsInOrder()) {
            // Keys beside the row numbers: a sort that reads no rows is several times quicker.
            std::vector<std::pair<double, uint32_t>> keyed(rows_.size());
            // The uint32_t index cannot overflow, because TakeRows refused that many rows.
            for (uint32_t i = 0; i < keyed.size(); ++i) keyed[i] = {TimeSortKey(rows_[i]), i};
            // The sort compares the key alone but is stable, so equal times keep row number order,
            // which is the rule inOrder checks.
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            order.resize(rows_.size());
            for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
        }
    }
    // The rows' own order is held as no list at all.
    bool identity = true;
    // A valid given order such as 0, 1, 2 is dropped too, so OrderAt maps positions straight to
    // rows.
    for (size_t i = 0; i < order.size() && identity; ++i) identity = order[i] == i;
    if (identity) order.clear();
    Show(std::move(order));
}

// Nothing is sorted or checked here; the searches by time rely on the caller's order.
void TTrackTable::OpenInTimeOrder(std::vector<TTrackPoint> rows) {
    TakeRows(std::move(rows));
    Show({});
}

void TTrackTable::TakeRows(std::vector<TTrackPoint> rows) {
    // NoBookmark stays free to mean no row, and this throws before any observer is told.
    if (rows.size() >= NoBookmark) Fail("Too many points for the track table");
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    rows_ = std::move(rows);
    ++opens_;
}

void TTrackTable::Show(std::vector<uint32_t> order) {
    order_ = std::move(order);
    ClearView();
    // All makes the whole order one finished run, so every row is in the view without a list.
    runs_.All(rows_.size());
    active_ = true;
    state_ = TState::Browse;
    ResetCursor();
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
}

void TTrackTable::Close() {
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    // Give the memory back: a million points are tens of megabytes.
    std::vector<TTrackPoint>().swap(rows_);
    std::vector<uint32_t>().swap(order_);
    std::vector<uint32_t>().swap(view_);
    ClearView();
    FinishView();
    active_ = false;
    state_ = TState::Browse;
    buffer_ = TTrackPoint();
    ResetCursor();
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
}

// ---- the view's form ------------------------------------------------------------

void TTrackTable::ClearView() {
    listed_ = false;
    view_.clear();
    runs_.Clear();
}

void TTrackTable::FinishView() {
    // A listed view sits in view_ and runs_ was cleared, so nothing is left to finish.
    if (listed_) return;
    runs_.Finish();
}

void TTrackTable::ListView() {
    // ForEach stops before the last run, which is the sentinel only once finished; unfinished, the
    // last real run would be skipped.
    runs_.Finish();
    view_.clear();
    view_.reserve(runs_.Size());
    runs_.ForEach([this](uint32_t orderPos) { view_.push_back(OrderAt(orderPos)); });
    runs_.Clear();
    listed_ = true;
}

void TTrackTable::ListOrderAndView() {
    if (!listed_) ListView();
    // Splicing by position needs a real list: 3 rows in their own order become 0, 1, 2.
    if (order_.empty()) {
        order_.resize(rows_.size());
        std::iota(order_.begin(), order_.end(), 0u);
    }
}

void TTrackTable::ClearFilter() {
    ApplyFilter([](const TTrackPoint&) { return true; });
}

// ---- cursor -------------------------------------------------------------------

void TTrackTable::SetCursor(size_t viewPos) {
    cursor_ = viewPos;
    eof_ = bof_ = false;
    // The move is held back while controls are disabled; EnableControls sends it once.
    if (!ControlsDisabled()) Notify([viewPos](TTrackTableObserver& o) { o.CursorMoved(viewPos); });
}

void TTrackTable::ResetCursor() {
    if (ViewEmpty()) {
        cursor_ = npos;
        eof_ = bof_ = true;
        return;
    }
    SetCursor(0);
    bof_ = true;
}

void TTrackTable::First() { ResetCursor(); }

void TTrackTable::Last() {
    if (ViewEmpty()) return ResetCursor();
    SetCursor(ViewCount() - 1);
    eof_ = true;
}

void TTrackTable::Next() {
    // At the last row the cursor stays and only eof_ turns true; MoveTo throws instead.
    if (ViewEmpty() || cursor_ + 1 >= ViewCount()) {
        eof_ = true;
        return;
    }
    SetCursor(cursor_ + 1);
}

void TTrackTable::Prior() {
    if (ViewEmpty() || cursor_ == 0) {
        bof_ = true;
        return;
    }
    SetCursor(cursor_ - 1);
}

void TTrackTable::MoveTo(size_t viewPos) {
    if (viewPos >= ViewCount()) Fail("Track table position out of range");
    SetCursor(viewPos);
}

// ---- bookmarks and search -------------------------------------------------------

namespace {

// The first position in [0, count) whose key is not below `key` (Below: key(i) < key).
template <class Below>
size_t FirstNotBelow(size_t count, Below below) {
    size_t low = 0, high = count;
    while (low < high) {
        // Example, count 5 with below true at 0 and 1: mid 2 sets high to 2, then mid 1 sets low
        // to 2, giving 2.
        const size_t mid = low + (high - low) / 2;
        if (below(mid)) low = mid + 1;
        else high = mid;
    }
    return low;
}

}  // namespace

size_t TTrackTable::ViewUpperBound(double key) const {
    // The result falls after every equal time: times 1, 2, 2, 3 with key 2 give 3.
    return FirstNotBelow(ViewCount(), [&](size_t v) { return !(key < TimeSortKey(Row(v))); });
}

size_t TTrackTable::ViewPositionOf(uint32_t id) const {
    const double key = TimeSortKey(rows_[id]);
    for (size_t v = LowerBound(key); v < ViewCount() && TimeSortKey(Row(v)) == key; ++v)
        if (RowIdOf(v) == id) return v;
    return npos;
}

size_t TTrackTable::OrderUpperBound(double key) const {
    return FirstNotBelow(order_.size(), [&](size_t k) { return !(key < TimeSortKey(rows_[order_[k]])); });
}

size_t TTrackTable::OrderPositionOf(uint32_t id) const {
    const double key = TimeSortKey(rows_[id]);
    // This needs order_ listed, which ListOrderAndView has done before PostEdit calls it.
    size_t k = FirstNotBelow(order_.size(), [&](size_t i) { return TimeSortKey(rows_[order_[i]]) < key; });
    while (order_[k] != id) ++k;  // the row is in the order: found among its equal times
    return k;
}

bool TTrackTable::GotoBookmark(TBookmark bookmark) {
    if (bookmark >= rows_.size()) return false;
    const size_t pos = ViewPositionOf(bookmark);
    if (pos == npos) return false;
    SetCursor(pos);
    return true;
}

size_t TTrackTable::LowerBound(TDateTime time) const {
    return FirstNotBelow(ViewCount(), [&](size_t v) { return TimeSortKey(Row(v)) < time; });
}

size_t TTrackTable::FindKey(TDateTime time) const {
    const size_t pos = LowerBound(time);
    return pos < ViewCount() && TimeSortKey(Row(pos)) == time ? pos : npos;
}

bool TTrackTable::Locate(TDateTime time) {
    const size_t pos = FindKey(time);
    if (pos == npos) return false;
    SetCursor(pos);
    return true;
}

// ---- editing --------------------------------------------------------------------

TTrackPoint& TTrackTable::Edit() {
    if (!active_) Fail("Track table is not open");
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    if (!HasCurrent()) Fail("Track table has no current point");
    buffer_ = Current();
    state_ = TState::Edit;
    return buffer_;
}

TTrackPoint& TTrackTable::Insert() {
    if (!active_) Fail("Track table is not open");
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    // Keeps the new row number below NoBookmark, the same bound TakeRows holds the row count to.
    if (rows_.size() + 1 >= NoBookmark) Fail("Too many points for the track table");
    buffer_ = TTrackPoint();
    state_ = TState::Insert;
    return buffer_;
}

void TTrackTable::Cancel() {
    state_ = TState::Browse;
    buffer_ = TTrackPoint();
}

void TTrackTable::Post() {
    if (state_ == TState::Edit) PostEdit();
    else if (state_ == TState::Insert) PostInsert();
    if (state_ != TState::Browse) ++posts_;
    state_ = TState::Browse;
    buffer_ = TTrackPoint();
}

void TTrackTable::PostEdit() {
    const uint32_t id = RowIdOf(cursor_);
    TTrackPoint& row = rows_[id];
    // An unchanged time keeps every position: the row is written in place and only RowChanged goes
    // out.
    if (TimeSortKey(row) == TimeSortKey(buffer_)) {
        row = std::move(buffer_);
        const size_t pos = cursor_;
        Notify([pos](TTrackTableObserver& o) { o.RowChanged(pos); });
        return;
    }
    // A new time moves the row in the order and in the view.
    ListOrderAndView();
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    // OrderPositionOf searches by the old time, so this must run before buffer_ overwrites the
    // row.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(OrderPositionOf(id)));
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    row = std::move(buffer_);
    const double key = TimeSortKey(row);
    // Both bounds are taken with the row already erased. Example: times 1, 2, 3, 4 with the cursor
    // on time 2 and a new time of 3.5: erasing leaves 1, 3, 4, the bound is 2, and the view
    // becomes 1, 3, 3.5, 4 with the cursor at 2.
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(OrderUpperBound(key)), id);
    const size_t pos = ViewUpperBound(key);
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    // Set before ViewChanged so RecNo already names the moved row; SetCursor then announces it.
    cursor_ = pos;
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
    SetCursor(pos);
}

void TTrackTable::PostInsert() {
    ListOrderAndView();
    // The new row takes the next row number, so earlier bookmarks still hold.
    const auto id = static_cast<uint32_t>(rows_.size());
    const double key = TimeSortKey(buffer_);
    // These are taken before the row is added, and the row enters the view without passing the
    // filter.
    const size_t pos = ViewUpperBound(key);
    const size_t orderPos = OrderUpperBound(key);
    Notify([pos](TTrackTableObserver& o) { o.RowAboutToBeInserted(pos); });
    rows_.push_back(std::move(buffer_));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(orderPos), id);
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    Notify([pos](TTrackTableObserver& o) { o.RowInserted(pos); });
    SetCursor(pos);
}

void TTrackTable::PutBack(TBookmark bookmark, TTrackPoint row) {
    if (!active_ || bookmark >= rows_.size()) Fail("Track table has no such point");
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    // Keeping the time keeps the order and view positions valid.
    if (TimeSortKey(row) != TimeSortKey(rows_[bookmark])) Fail("A point put back must keep its time");
    rows_[bookmark] = std::move(row);
    ++posts_;
    if (const size_t pos = ViewPositionOf(bookmark); pos != npos)
        Notify([pos](TTrackTableObserver& o) { o.RowChanged(pos); });
}

void TTrackTable::TruncateRows(size_t count) {
    // A count at or past the size removes nothing and counts no post.
    if (!active_ || count >= rows_.size()) return;
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    // The bookmark is noted before positions shift. Example: 10 rows and count 8 take row numbers
    // 8 and 9 out of order and view.
    const TBookmark current = GetBookmark();
    ListOrderAndView();
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    const auto added = [count](uint32_t id) { return id >= count; };
    order_.erase(std::remove_if(order_.begin(), order_.end(), added), order_.end());
    view_.erase(std::remove_if(view_.begin(), view_.end(), added), view_.end());
    rows_.resize(count);
    ++posts_;
    // A current row that was removed sends the cursor back to the first.
    const size_t pos = current != NoBookmark && current < count ? ViewPositionOf(current) : npos;
    cursor_ = npos;
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
    if (pos != npos) SetCursor(pos);
    else ResetCursor();
}

// ---- controls and observers --------------------------------------------------------

void TTrackTable::DisableControls() {
    // Calls nest: two disables need two enables, and only the first and the last are announced.
    if (disabled_++ == 0) Notify([](TTrackTableObserver& o) { o.ControlsDisabled(); });
}

void TTrackTable::EnableControls() {
    // A surplus enable is ignored, so the count never drops below zero.
    if (disabled_ == 0 || --disabled_ > 0) return;
    Notify([](TTrackTableObserver& o) { o.ControlsEnabled(); });
    // Sends the move that SetCursor held back while disabled.
    if (HasCurrent()) {
        const size_t pos = cursor_;
        Notify([pos](TTrackTableObserver& o) { o.CursorMoved(pos); });
    }
}

void TTrackTable::AddObserver(TTrackTableObserver* observer) {
    // A second add is ignored, so each observer hears an event once.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TTrackTable::RemoveObserver(TTrackTableObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace trelvix
