/*
 * Joins the charts and the map browser to the track table's cursor, so that picks go in and the
 * table's moves come out. A time picked on a chart or a click on the map's track goes through a
 * nearest-point lookup to MoveTo, which moves the table. The table's observer calls come back as
 * CursorMoved or ViewChanged, and those end in ShowCurrent, which hands the current row's time to
 * every chart and its signed place to the browser. The object is registered with the table from
 * construction until destruction.
 */
#include "ui/map/TLinkedCursor.h"

#include "ui/map/TMapBrowser.h"
#include "ui/stats/TTrackChart.h"
#include "core/map/NearestPoint.h"
#include "core/stats/TJourneyStatistics.h"

#include <QThread>

namespace trelvix::ui {

TLinkedCursor::TLinkedCursor(TTrackTable& table, std::vector<TTrackChart*> charts, QObject* parent)
    : QObject(parent), table_(table), charts_(std::move(charts)) {
    table_.AddObserver(this);
    for (TTrackChart* chart : charts_)
        connect(chart, &TTrackChart::TimePicked, this, [this](TDateTime time) { MoveTo(NearestInTime(table_, time)); });
}

// Unregistering here keeps the table from calling back into an object that is gone.
TLinkedCursor::~TLinkedCursor() { table_.RemoveObserver(this); }

void TLinkedCursor::SetBrowser(TMapBrowser* browser) {
    browser_ = browser;
    connect(browser_, &TMapBrowser::TrackClicked, this, [this](double latitude, double longitude) {
        MoveTo(NearestByPosition(table_, latitude, longitude));
    });
    // Moves made before the browser existed reached only the charts, so the current row is shown
    // on the map at once.
    ShowCurrent();
}

void TLinkedCursor::MoveTo(size_t viewPos) {
    // While a walk holds the table its cursor is not the user's to move.
    if (viewPos == TTrackTable::npos || table_.ControlsDisabled()) return;
    table_.MoveTo(viewPos);
}

void TLinkedCursor::CursorMoved(size_t) {
    // A worker's walk tells of its last move on its own thread: shown on ours,
    // where the table is then at rest.
    if (QThread::currentThread() != thread()) {
        // With this object as context, the queued call is dropped if the object is deleted before
        // it runs.
        QMetaObject::invokeMethod(this, [this] { ShowCurrent(); }, Qt::QueuedConnection);
        return;
    }
    ShowCurrent();
}

// A changed view is handled as a move to the row now at RecNo.
void TLinkedCursor::ViewChanged() { CursorMoved(table_.RecNo()); }

void TLinkedCursor::ShowCurrent() {
    // A RecNo at or beyond ViewCount is treated as no current row.
    const bool has = table_.HasCurrent() && table_.RecNo() < table_.ViewCount();
    const TTrackPoint* p = has ? &table_.Current() : nullptr;
    const std::optional<TDateTime> time =
        p && !p->IsNull(TField::GPS_DATETIME) ? std::optional<TDateTime>(p->GPS_DATETIME) : std::nullopt;
    for (TTrackChart* chart : charts_) chart->ShowCursor(time);
    if (!browser_) return;
    if (p && !p->IsNull(TField::LATITUDE) && !p->IsNull(TField::LONGITUDE))
        browser_->ShowCursor(TMapPlace{TJourneyStatistics::SignedLatitude(*p), TJourneyStatistics::SignedLongitude(*p)});
    else
        browser_->ShowCursor(std::nullopt);
}

}  // namespace trelvix::ui
