#pragma once
// The map tiles of the built-in map service: the page asks the service for
// trelvix-map://local/tiles/<z>/<x>/<y>.png; a tile kept in the tile cache is
// answered from there without the network, any other is fetched from the
// configured tile server (with a User-Agent that names the program, as the
// servers' usage rules ask), kept, and answered. An expired tile is fetched
// again and shown as kept when that fails. Only a picture is a tile: any
// other answer, one larger than a tile can be, or one that takes longer than
// the fetch limit is dropped. A tile that cannot be had fails, and the
// offline basemap shows in its place.
//
// Owned by the map service's scheme handler, on the window's thread.
#include "core/map/TMapService.h"
#include "core/map/TTileCache.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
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
    // The tile's picture, handed to `done` on this thread (at once when kept
    // and fresh): from the cache, else from the tile server, else the expired
    // one kept; empty when there is none. The fetch stops when `asker`
    // (when given) goes away.
    void Tile(const TTileKey& key, QObject* asker, std::function<void(const QByteArray&)> done);

    TTileCache& Cache() { return cache_; }
    // The longest a fetch may take from asking to its last byte.
    static constexpr int DefaultFetchLimitMs = 30000;
    void SetFetchLimit(int milliseconds) { fetchLimit_ = milliseconds; }

private:
    QString template_;
    TTileCache cache_;
    QNetworkAccessManager network_;
    int fetchLimit_ = DefaultFetchLimitMs;
};

}  // namespace trelvix::ui
