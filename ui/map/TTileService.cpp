#include "ui/map/TTileService.h"

#include "core/app/Version.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineUrlRequestJob>

namespace trelvix::ui {

namespace {

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& png) {
    auto* body = new QBuffer(job);  // lives as long as the request
    body->setData(png);
    job->reply("image/png", body);
}

}  // namespace

QByteArray TTileService::UserAgent() { return QByteArray("Trelvix/") + TRELVIX_VERSION + " (GPS track logger program)"; }

TTileService::TTileService(const TMapService& service, const std::filesystem::path& cacheRoot, QObject* parent)
    : QObject(parent),
      template_(QString::fromStdString(service.TileServer)),
      cache_(TTileCache::FolderFor(cacheRoot, service.TileServer),
             cacheRoot.empty() ? 0 : uint64_t(service.TileCacheMegabytes) * 1024 * 1024) {}

std::optional<TTileKey> TTileService::KeyOf(const QString& path) {
    static const QRegularExpression tile(QStringLiteral("^([0-9]{1,2})/([0-9]{1,8})/([0-9]{1,8})\\.png$"));
    const QRegularExpressionMatch m = tile.match(path);
    if (!m.hasMatch()) return std::nullopt;
    const TTileKey key{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    return key.Valid() ? std::optional<TTileKey>(key) : std::nullopt;
}

QString TTileService::AddressOf(const TTileKey& key) const {
    QString address = template_;
    address.replace(QLatin1String("{z}"), QString::number(key.Z));
    address.replace(QLatin1String("{x}"), QString::number(key.X));
    address.replace(QLatin1String("{y}"), QString::number(key.Y));
    return address;
}

void TTileService::Serve(QWebEngineUrlRequestJob* job, const TTileKey& key) {
    QPointer<QWebEngineUrlRequestJob> waiting(job);
    Tile(key, job, [waiting](const QByteArray& png) {
        if (!waiting) return;
        if (png.isEmpty()) waiting->fail(QWebEngineUrlRequestJob::RequestFailed);
        else Reply(waiting, png);
    });
}

void TTileService::Tile(const TTileKey& key, QObject* asker, std::function<void(const QByteArray&)> done) {
    bool expired = false;
    const std::optional<std::string> kept = cache_.Read(key, &expired);
    if (kept && !expired) {
        done(QByteArray::fromStdString(*kept));
        return;
    }
    // An expired tile is fetched again; it is still shown when that fails.
    const QByteArray stale = kept ? QByteArray::fromStdString(*kept) : QByteArray();
    QNetworkRequest request{QUrl(AddressOf(key))};
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    request.setTransferTimeout(15000);  // silence; the whole fetch has its own limit below
    QNetworkReply* reply = network_.get(request);
    // A server that trickles its answer, or sends more than a tile can be,
    // is cut off: neither waits for ever nor fills the memory.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit->start(fetchLimit_);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > qint64(TTileCache::MaxTileBytes)) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, stale, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray png = reply->error() == QNetworkReply::NoError && status == 200 ? reply->readAll() : QByteArray();
        // A captive portal's page or an error page answered with 200 is no tile.
        if (!IsTileImage(std::string_view(png.constData(), size_t(png.size())))) png.clear();
        if (!png.isEmpty()) cache_.Store(key, std::string_view(png.constData(), size_t(png.size())));
        done(png.isEmpty() ? stale : png);
    });
    // The asker goes away (the page with its job): the fetch is not wanted any more.
    if (asker)
        connect(asker, &QObject::destroyed, reply, [reply] {
            if (reply->isRunning()) reply->abort();
        });
}

}  // namespace trelvix::ui
