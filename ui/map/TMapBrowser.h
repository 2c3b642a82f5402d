#pragma once
// The web view of the map panel: a browser set up for the map page (the
// built-in service installed, file pages allowed to fetch their GPX and the
// tiles) that shows the page of a working folder.
#include "core/map/TMapService.h"

#include <QUrl>
#include <QWebEngineView>

#include <filesystem>

namespace trelvix::ui {

class TMapBrowser : public QWebEngineView {
    Q_OBJECT
public:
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
};

}  // namespace trelvix::ui
