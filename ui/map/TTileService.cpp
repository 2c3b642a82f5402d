#include "ui/map/TTileService.h"

#include "core/app/Version.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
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
    if (const std::optional<std::string> kept = cache_.Read(key)) {
        Reply(job, QByteArray::fromStdString(*kept));
        return;
    }
    QNetworkRequest request{QUrl(AddressOf(key))};
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_.get(request);
    QPointer<QWebEngineUrlRequestJob> waiting(job);
    connect(reply, &QNetworkReply::finished, this, [this, reply, waiting, key] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray png = reply->error() == QNetworkReply::NoError && status == 200 ? reply->readAll() : QByteArray();
        if (!png.isEmpty()) cache_.Store(key, std::string_view(png.constData(), size_t(png.size())));
        if (!waiting) return;
        if (png.isEmpty()) waiting->fail(QWebEngineUrlRequestJob::RequestFailed);
        else Reply(waiting, png);
    });
    // The job goes away with the page: its fetch is not wanted any more.
    connect(job, &QObject::destroyed, reply, [reply] {
        if (reply->isRunning()) reply->abort();
    });
}

}  // namespace trelvix::ui
