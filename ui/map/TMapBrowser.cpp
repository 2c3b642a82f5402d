#include "ui/map/TMapBrowser.h"

#include "ui/map/TMapSchemeHandler.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/map/TGMap.h"
#include "core/map/UrlEncode.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace trelvix::ui {

TMapBrowser::TMapBrowser(const TMapService& service, QWidget* parent) : QWebEngineView(parent) {
    TMapSchemeHandler::InstallOn(page()->profile(), service);
    QWebEngineSettings* settings = page()->settings();
    // The page reads gmap.gpx and the photo copies beside it, and its tiles
    // come from the network.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

QUrl TMapBrowser::PageAddress(const std::filesystem::path& workingFolder) {
    return QUrl(QString::fromStdString(FileUrl(workingFolder / TGMap::PageName)), QUrl::StrictMode);
}

void TMapBrowser::PlacePolylineEncoder(const std::filesystem::path& workingFolder) {
    const std::filesystem::path target = workingFolder / "PolylineEncoder.js";
    QFile resource(QStringLiteral(":/map/PolylineEncoder.js"));
    if (!resource.open(QIODevice::ReadOnly)) return;
    const QByteArray script = resource.readAll();
    std::error_code ec;
    if (std::filesystem::exists(target, ec) || ec) {
        // A file we cannot read is not ours to replace.
        QFile present(QString::fromStdString(target.string()));
        if (!present.open(QIODevice::ReadOnly)) return;
        const QByteArray existing = present.readAll();
        const qsizetype firstLineEnd = script.indexOf('\n');
        // The user's own encoder stays; ours is brought up to date.
        if (existing == script || !existing.startsWith(script.left(firstLineEnd + 1))) return;
    }
    try {
        WriteFileAtomically(target, std::string_view(script.constData(), size_t(script.size())),
                            "Cannot create file \"" + target.string() + "\"");
    } catch (const ETrelvixError& e) {
        qWarning("%s", e.FullMessage().c_str());
    }
}

void TMapBrowser::ShowPage(const std::filesystem::path& workingFolder) {
    PlacePolylineEncoder(workingFolder);
    load(QUrl(QStringLiteral("about:blank")));
    load(PageAddress(workingFolder));
}

}  // namespace trelvix::ui
