#pragma once
// The map tiles of the built-in map service: the page asks the service for
// trelvix-map://local/tiles/<z>/<x>/<y>.png; a tile kept in the tile cache is
// answered from there without the network, any other is fetched from the
// configured tile server (with a User-Agent that names the program, as the
// servers' usage rules ask), kept, and answered. A tile that cannot be had
// fails, and the offline basemap shows in its place.
//
// Owned by the map service's scheme handler, on the window's thread.
#include "core/map/TMapService.h"
#include "core/map/TTileCache.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <optional>

class QWebEngineUrlRequestJob;

namespace trelvix::ui {

class TTileService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* PathPrefix = "/tiles/";
    // "Trelvix/<version> (GPS track logger program)".
    static QByteArray UserAgent();

    // The tiles of `service`'s tile server, kept below `cacheRoot`
    // (TTileCache::DefaultRoot() in the program) within the service's limit.
    TTileService(const TMapService& service, const std::filesystem::path& cacheRoot, QObject* parent = nullptr);

    // The tile a path below PathPrefix names ("12/3401/1765.png"); nullopt
    // for any other text.
    static std::optional<TTileKey> KeyOf(const QString& path);
    // The tile server's address of a tile.
    QString AddressOf(const TTileKey& key) const;

    // Answers the job (which may go away meanwhile, when the page does).
    void Serve(QWebEngineUrlRequestJob* job, const TTileKey& key);

    TTileCache& Cache() { return cache_; }

private:
    QString template_;
    TTileCache cache_;
    QNetworkAccessManager network_;
};

}  // namespace trelvix::ui
