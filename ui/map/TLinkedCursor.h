#pragma once
// One cursor for the grid, the charts and the map: the track table's cursor.
// The grid and the table's cursor already follow each other; this joins the
// charts and the map to it. A click or drag on a chart moves the table to
// the point nearest in time, a click on the map's track to the point
// nearest the click; wherever the table's cursor goes, the charts draw their
// cursor line at its time and the map puts its marker on its place.
//
// Owned by the map view; the table must outlive it. The browser is handed
// over once it exists and lives as long as the map view.
#include "core/track/TTrackTable.h"

#include <QObject>

#include <vector>

namespace trelvix::ui {

class TMapBrowser;
class TTrackChart;

class TLinkedCursor : public QObject, private TTrackTableObserver {
    Q_OBJECT
public:
    TLinkedCursor(TTrackTable& table, std::vector<TTrackChart*> charts, QObject* parent = nullptr);
    ~TLinkedCursor() override;
    TLinkedCursor(const TLinkedCursor&) = delete;
    TLinkedCursor& operator=(const TLinkedCursor&) = delete;

    void SetBrowser(TMapBrowser* browser);

private:
    void CursorMoved(size_t viewPos) override;
    void ViewChanged() override;
    // Shows the table's current row in the charts and on the map; nothing
    // when there is none.
    void ShowCurrent();
    void MoveTo(size_t viewPos);

    TTrackTable& table_;
    std::vector<TTrackChart*> charts_;
    TMapBrowser* browser_ = nullptr;
};

}  // namespace trelvix::ui
