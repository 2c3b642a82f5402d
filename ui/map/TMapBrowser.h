#pragma once
// The web view of the map panel: a browser set up for the map page (the
// built-in service installed, file pages allowed to fetch their GPX and the
// tiles) that shows the page of a working folder.
//
// The linked cursor reaches the page through one call of the map API
// (TrelvixMap.showCursor); the page tells of a click on the track through a
// console message of its own form, which the browser's page turns into
// TrackClicked.
#include "core/map/TMapService.h"

#include <QString>
#include <QUrl>
#include <QWebEngineView>

#include <filesystem>
#include <optional>

namespace trelvix::ui {

// A place in signed degrees (W and S negative).
struct TMapPlace {
    double Latitude = 0;
    double Longitude = 0;
};

class TMapBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // The start of the console message by which the page reports a click on
    // the track: "trelvix-track-click LAT LNG".
    static constexpr const char* TrackClickMessage = "trelvix-track-click ";

    explicit TMapBrowser(const TMapService& service = {}, QWidget* parent = nullptr);

    // The page address: "file://" + the encoded folder + "/gmap.html".
    static QUrl PageAddress(const std::filesystem::path& workingFolder);
    // Puts our PolylineEncoder.js beside the page unless one of the user's is
    // there: a missing file or an earlier copy of ours (it begins with our
    // first line) is written anew. A failure is left for the page to show (it
    // draws no line).
    static void PlacePolylineEncoder(const std::filesystem::path& workingFolder);

    // Navigates to about:blank and then to the folder's gmap.html.
    void ShowPage(const std::filesystem::path& workingFolder);

    // Puts the cursor marker on the map at a place (nullopt: takes it off),
    // panning when the place is outside the view; a page shown later gets
    // it once it has loaded.
    void ShowCursor(std::optional<TMapPlace> place);
    // The script call that last went to the page for the cursor.
    const QString& CursorScript() const { return cursorScript_; }

signals:
    // The user clicked on the track at this place.
    void TrackClicked(double latitude, double longitude);

private:
    // The call for a place; pan: bring it into the view if outside.
    static QString CursorCall(std::optional<TMapPlace> place, bool pan);

    std::optional<TMapPlace> cursor_;
    QString cursorScript_;
};

}  // namespace trelvix::ui
