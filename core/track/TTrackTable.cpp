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
        if (ids.size() != rows_.size()) return false;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] >= rows_.size()) return false;
            if (i == 0) continue;
            const double a = TimeSortKey(rows_[ids[i - 1]]), b = TimeSortKey(rows_[ids[i]]);
            if (b < a || (b == a && ids[i] <= ids[i - 1])) return false;  // also no number twice
        }
        return true;
    };
    if (order.empty() || !inOrder(order)) {
        order.resize(rows_.size());
        std::iota(order.begin(), order.end(), 0u);
        if (!inOrder(order)) {
            // Keys beside the row numbers: a sort that reads no rows is several times quicker.
            std::vector<std::pair<double, uint32_t>> keyed(rows_.size());
            for (uint32_t i = 0; i < keyed.size(); ++i) keyed[i] = {TimeSortKey(rows_[i]), i};
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
        }
    }
    Show(std::move(order));
}

void TTrackTable::OpenInTimeOrder(std::vector<TTrackPoint> rows) {
    TakeRows(std::move(rows));
    std::vector<uint32_t> order(rows_.size());
    std::iota(order.begin(), order.end(), 0u);
    Show(std::move(order));
}

void TTrackTable::TakeRows(std::vector<TTrackPoint> rows) {
    if (rows.size() >= NoBookmark) Fail("Too many points for the track table");
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    rows_ = std::move(rows);
    ++opens_;
}

void TTrackTable::Show(std::vector<uint32_t> order) {
    order_ = std::move(order);
    view_.reserve(rows_.size());
    view_ = order_;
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
    active_ = false;
    state_ = TState::Browse;
    buffer_ = TTrackPoint();
    ResetCursor();
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
}

void TTrackTable::ClearFilter() {
    ApplyFilter([](const TTrackPoint&) { return true; });
}

// ---- cursor -------------------------------------------------------------------

void TTrackTable::SetCursor(size_t viewPos) {
    cursor_ = viewPos;
    eof_ = bof_ = false;
    if (!ControlsDisabled()) Notify([viewPos](TTrackTableObserver& o) { o.CursorMoved(viewPos); });
}

void TTrackTable::ResetCursor() {
    if (view_.empty()) {
        cursor_ = npos;
        eof_ = bof_ = true;
        return;
    }
    SetCursor(0);
    bof_ = true;
}

void TTrackTable::First() { ResetCursor(); }

void TTrackTable::Last() {
    if (view_.empty()) return ResetCursor();
    SetCursor(view_.size() - 1);
    eof_ = true;
}

void TTrackTable::Next() {
    if (view_.empty() || cursor_ + 1 >= view_.size()) {
        eof_ = true;
        return;
    }
    SetCursor(cursor_ + 1);
}

void TTrackTable::Prior() {
    if (view_.empty() || cursor_ == 0) {
        bof_ = true;
        return;
    }
    SetCursor(cursor_ - 1);
}

void TTrackTable::MoveTo(size_t viewPos) {
    if (viewPos >= view_.size()) Fail("Track table position out of range");
    SetCursor(viewPos);
}

// ---- bookmarks and search -------------------------------------------------------

size_t TTrackTable::UpperBoundIn(const std::vector<uint32_t>& keys, double key) const {
    return static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), key,
                         [this](double k, uint32_t id) { return k < TimeSortKey(rows_[id]); }) -
        keys.begin());
}

size_t TTrackTable::PositionIn(const std::vector<uint32_t>& keys, uint32_t id) const {
    const double key = TimeSortKey(rows_[id]);
    auto it = std::lower_bound(keys.begin(), keys.end(), key,
                               [this](uint32_t other, double k) { return TimeSortKey(rows_[other]) < k; });
    for (; it != keys.end() && TimeSortKey(rows_[*it]) == key; ++it)
        if (*it == id) return static_cast<size_t>(it - keys.begin());
    return npos;
}

bool TTrackTable::GotoBookmark(TBookmark bookmark) {
    if (bookmark >= rows_.size()) return false;
    const size_t pos = PositionIn(view_, bookmark);
    if (pos == npos) return false;
    SetCursor(pos);
    return true;
}

size_t TTrackTable::LowerBound(TDateTime time) const {
    return static_cast<size_t>(
        std::lower_bound(view_.begin(), view_.end(), time,
                         [this](uint32_t id, double k) { return TimeSortKey(rows_[id]) < k; }) -
        view_.begin());
}

size_t TTrackTable::FindKey(TDateTime time) const {
    const size_t pos = LowerBound(time);
    return pos < view_.size() && TimeSortKey(Row(pos)) == time ? pos : npos;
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
    const uint32_t id = view_[cursor_];
    TTrackPoint& row = rows_[id];
    if (TimeSortKey(row) == TimeSortKey(buffer_)) {
        row = std::move(buffer_);
        const size_t pos = cursor_;
        Notify([pos](TTrackTableObserver& o) { o.RowChanged(pos); });
        return;
    }
    // A new time moves the row in the order and in the view.
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(PositionIn(order_, id)));
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    row = std::move(buffer_);
    const double key = TimeSortKey(row);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(UpperBoundIn(order_, key)), id);
    const size_t pos = UpperBoundIn(view_, key);
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    cursor_ = pos;
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
    SetCursor(pos);
}

void TTrackTable::PostInsert() {
    const auto id = static_cast<uint32_t>(rows_.size());
    const double key = TimeSortKey(buffer_);
    const size_t pos = UpperBoundIn(view_, key);
    Notify([pos](TTrackTableObserver& o) { o.RowAboutToBeInserted(pos); });
    rows_.push_back(std::move(buffer_));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(UpperBoundIn(order_, key)), id);
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    Notify([pos](TTrackTableObserver& o) { o.RowInserted(pos); });
    SetCursor(pos);
}

void TTrackTable::PutBack(TBookmark bookmark, TTrackPoint row) {
    if (!active_ || bookmark >= rows_.size()) Fail("Track table has no such point");
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    if (TimeSortKey(row) != TimeSortKey(rows_[bookmark])) Fail("A point put back must keep its time");
    rows_[bookmark] = std::move(row);
    ++posts_;
    if (const size_t pos = PositionIn(view_, bookmark); pos != npos)
        Notify([pos](TTrackTableObserver& o) { o.RowChanged(pos); });
}

void TTrackTable::TruncateRows(size_t count) {
    if (!active_ || count >= rows_.size()) return;
    if (state_ != TState::Browse) Fail("Track table is already being edited");
    const TBookmark current = GetBookmark();
    Notify([](TTrackTableObserver& o) { o.ViewAboutToChange(); });
    const auto added = [count](uint32_t id) { return id >= count; };
    order_.erase(std::remove_if(order_.begin(), order_.end(), added), order_.end());
    view_.erase(std::remove_if(view_.begin(), view_.end(), added), view_.end());
    rows_.resize(count);
    ++posts_;
    const size_t pos = current != NoBookmark && current < count ? PositionIn(view_, current) : npos;
    cursor_ = npos;
    Notify([](TTrackTableObserver& o) { o.ViewChanged(); });
    if (pos != npos) SetCursor(pos);
    else ResetCursor();
}

// ---- controls and observers --------------------------------------------------------

void TTrackTable::DisableControls() {
    if (disabled_++ == 0) Notify([](TTrackTableObserver& o) { o.ControlsDisabled(); });
}

void TTrackTable::EnableControls() {
    if (disabled_ == 0 || --disabled_ > 0) return;
    Notify([](TTrackTableObserver& o) { o.ControlsEnabled(); });
    if (HasCurrent()) {
        const size_t pos = cursor_;
        Notify([pos](TTrackTableObserver& o) { o.CursorMoved(pos); });
    }
}

void TTrackTable::AddObserver(TTrackTableObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TTrackTable::RemoveObserver(TTrackTableObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace trelvix
