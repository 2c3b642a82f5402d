/*
 * Answers the map page's requests under the built-in scheme from memory, Qt resources and the
 * Leaflet folder. requestStarted sends tile paths to TTileService, which answers the job later.
 * Every other path goes to Answer, which picks the API script (Leaflet, a JSON config and the API
 * parts joined), Leaflet's style sheet and pictures, the basemap script or a marker icon; a path
 * with no answer fails as not found. InstallOn puts at most one handler on a profile, and that
 * profile is the handler's parent.
 */
#include "ui/map/TMapSchemeHandler.h"

#include "ui/map/TMapIcons.h"
#include "ui/map/TTileService.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <cstring>

namespace trelvix::ui {

namespace {

// A missing resource gives empty bytes: the basemap then fails, and Api appends nothing for that
// part.
QByteArray ReadResource(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only OpenStreetMap tile servers get a credit line; any other server, or none, gets an empty one.
QString Attribution(const QString& tiles) {
    if (tiles.contains(QLatin1String("openstreetmap.org")))
        return QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> "
                              "contributors");
    return {};
}

}  // namespace

void TMapSchemeHandler::RegisterScheme() {
    QWebEngineUrlScheme scheme(TMapService::BuiltInScheme);
    // Host syntax gives addresses a host part, which Api needs to build the base address.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

TMapSchemeHandler::TMapSchemeHandler(TMapService service, QString leafletFolder, QObject* parent,
                                     const std::filesystem::path& cacheRoot)
    : QWebEngineUrlSchemeHandler(parent),
      service_(std::move(service)),
      tiles_(new TTileService(service_, cacheRoot, this)),
      leafletFolder_(std::move(leafletFolder)) {}

void TMapSchemeHandler::InstallOn(QWebEngineProfile* profile, const TMapService& service) {
    // A profile that already has a handler for the scheme keeps it, along with that handler's
    // service.
    if (profile->urlSchemeHandler(TMapService::BuiltInScheme)) return;
    // The handler lives as long as the profile.
    profile->installUrlSchemeHandler(TMapService::BuiltInScheme,
                                     new TMapSchemeHandler(service, DefaultLeafletFolder, profile, TTileCache::DefaultRoot()));
}

QByteArray TMapSchemeHandler::Api(const QUrl& url) {
    // An empty leaflet_ means the file is unread or its read failed, so a failed read is tried
    // again on the next request.
    if (leaflet_.isEmpty()) {
        QFile file(leafletFolder_ + QStringLiteral("/leaflet.js"));
        if (file.open(QIODevice::ReadOnly)) leaflet_ = file.readAll();
        else qWarning("map service: Leaflet not found in %s", qPrintable(leafletFolder_));
    }
    const QString tiles = QString::fromStdString(service_.TileServer);
    QJsonObject config;
    config[QStringLiteral("base")] = url.scheme() + QStringLiteral("://") + url.host();
    // Tiles come through the service, which keeps those seen for offline use.
    config[QStringLiteral("tiles")] =
        tiles.isEmpty() ? QString() : config[QStringLiteral("base")].toString() + QLatin1String(TTileService::PathPrefix) +
                                          QStringLiteral("{z}/{x}/{y}.png");
    config[QStringLiteral("attribution")] = Attribution(tiles);
    QByteArray script = leaflet_;
    // The config comes after Leaflet and before the API parts, so those parts can read
    // TrelvixMapConfig.
    script += "\nvar TrelvixMapConfig = " + QJsonDocument(config).toJson(QJsonDocument::Compact) + ";\n";
    for (const char* part : ApiParts) script += ReadResource(QStringLiteral(":/map/") + QLatin1String(part));
    return script;
}

std::optional<TMapSchemeHandler::TReply> TMapSchemeHandler::LeafletFile(const QString& name) const {
    // Only the style sheet and its pictures, and never a way out of the folder.
    static const QRegularExpression allowed(QStringLiteral("^(leaflet\\.css|images/[A-Za-z0-9_-]+\\.png)$"));
    if (!allowed.match(name).hasMatch()) return std::nullopt;
    QFile file(leafletFolder_ + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The pattern admits only .css and .png names, so the extension alone decides the type.
    return TReply{name.endsWith(QLatin1String(".css")) ? QByteArray("text/css") : QByteArray("image/png"),
                  file.readAll()};
}

std::optional<TMapSchemeHandler::TReply> TMapSchemeHandler::Answer(const QUrl& url) {
    const QString path = url.path();
    if (path == QLatin1String(TMapService::ApiPath)) return TReply{"text/javascript", Api(url)};
    // mid(9) drops the nine characters of "/leaflet/", so "/leaflet/images/x.png" becomes
    // "images/x.png".
    if (path.startsWith(QLatin1String("/leaflet/"))) return LeafletFile(path.mid(9));
    if (path == QLatin1String(BasemapPath)) {
        const QByteArray world = ReadResource(QStringLiteral(":/map/basemap/world_50m.json"));
        if (world.isEmpty()) return std::nullopt;
        // The world data is wrapped in a call so that a plain script tag can deliver it to the
        // API.
        return TReply{"text/javascript", "window.TrelvixMapParts.basemapLoaded(" + world + ");\n"};
    }
    const QByteArray icon = TMapIcons::Png(path);
    if (!icon.isEmpty()) return TReply{"image/png", icon};
    return std::nullopt;
}

void TMapSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString path = job->requestUrl().path();
    if (path.startsWith(QLatin1String(TTileService::PathPrefix))) {
        // A tile path that does not parse as a valid key fails as not found without reaching the
        // network.
        if (const std::optional<TTileKey> key = TTileService::KeyOf(path.mid(int(strlen(TTileService::PathPrefix)))))
            tiles_->Serve(job, *key);
        else
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const std::optional<TReply> reply = Answer(job->requestUrl());
    if (!reply) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parented to the job, the buffer is deleted together with it.
    auto* body = new QBuffer(job);  // lives as long as the request
    body->setData(reply->body);
    job->reply(reply->mimeType, body);
}

}  // namespace trelvix::ui
