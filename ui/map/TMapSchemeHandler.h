#pragma once
// The built-in map service: answers the map page's requests under the
// program's own URL scheme (trelvix-map://local/...). The script address
// gets Leaflet (from the system's package), the page's settings and our
// map API; /leaflet/ gets Leaflet's style sheet and pictures; /mapfiles/
// the marker pictures; /basemap.js the offline basemap's world data (a
// script handing it to the API); /tiles/ the map tiles, from the tile cache
// or the configured tile server (TTileService). Nothing else leaves the
// machine.
#include "core/map/TMapService.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <filesystem>
#include <optional>

class QWebEngineProfile;

namespace trelvix::ui {

class TTileService;

class TMapSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* DefaultLeafletFolder = "/usr/share/javascript/leaflet";
    // Our API's scripts, in the order the script address sends them after
    // Leaflet and the settings: the GMapApi.js names are built on the others.
    static constexpr const char* ApiParts[] = {"GpxDocument.js", "TrackLine.js", "Basemap.js", "GMapApi.js"};
    static constexpr const char* BasemapPath = "/basemap.js";

    // Makes the scheme known to the web engine: a local scheme, so that a page
    // opened from a file may load its scripts and pictures. Must run before
    // the application object is created.
    static void RegisterScheme();

    // Tiles are kept below cacheRoot (TTileCache::DefaultRoot() in the
    // program; empty: none kept).
    explicit TMapSchemeHandler(TMapService service, QString leafletFolder = DefaultLeafletFolder,
                               QObject* parent = nullptr, const std::filesystem::path& cacheRoot = {});

    // Installs a handler for `service` on the profile unless it has one.
    static void InstallOn(QWebEngineProfile* profile, const TMapService& service);

    struct TReply {
        QByteArray mimeType;
        QByteArray body;
    };
    // The answer to one address; nullopt when the service has nothing there.
    std::optional<TReply> Answer(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QByteArray Api(const QUrl& url);
    std::optional<TReply> LeafletFile(const QString& name) const;

    TMapService service_;
    TTileService* tiles_;
    QString leafletFolder_;
    QByteArray leaflet_;  // read once
};

}  // namespace trelvix::ui
