#include "ui/map/TMapBrowser.h"

#include "ui/map/TMapSchemeHandler.h"
#include "core/app/FileNameText.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/map/TGMap.h"
#include "core/map/UrlEncode.h"

#include <QFile>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstring>

namespace trelvix::ui {

namespace {

// The map page: passes the page's report of a track click to the browser.
// Other console messages go on to the log as before.
class TMapPage : public QWebEnginePage {
public:
    TMapPage(QWebEngineProfile* profile, TMapBrowser* browser) : QWebEnginePage(profile, browser), browser_(browser) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        if (message.startsWith(QLatin1String(TMapBrowser::TrackClickMessage))) {
            const QStringList parts = message.mid(int(strlen(TMapBrowser::TrackClickMessage))).split(QLatin1Char(' '));
            bool latOk = false, lngOk = false;
            const double lat = parts.value(0).toDouble(&latOk), lng = parts.value(1).toDouble(&lngOk);
            if (parts.size() == 2 && latOk && lngOk) emit browser_->TrackClicked(lat, lng);
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    TMapBrowser* browser_;
};

}  // namespace

TMapBrowser::TMapBrowser(const TMapService& service, QWidget* parent) : QWebEngineView(parent) {
    // A profile of its own, with the map service of this browser's settings:
    // no other page shares its handler, its tiles or its memory cache. It
    // goes when the page has gone, as the engine wants.
    auto* profile = new QWebEngineProfile;
    TMapSchemeHandler::InstallOn(profile, service);
    auto* page = new TMapPage(profile, this);
    connect(page, &QObject::destroyed, profile, &QObject::deleteLater);
    setPage(page);
    QWebEngineSettings* settings = page->settings();
    // The page reads its track (gmap.bin) and the photo copies beside it, and its tiles
    // come from the network.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // A page loaded after the cursor moved shows it too.
    // It keeps the view the page chose for itself.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok && cursor_) this->page()->runJavaScript(CursorCall(*cursor_, false));
    });
}

QString TMapBrowser::CursorCall(std::optional<TMapPlace> place, bool pan) {
    const QString where = place ? QString::number(place->Latitude, 'g', 12) + QLatin1Char(',') +
                                      QString::number(place->Longitude, 'g', 12)
                                : QStringLiteral("null,null");
    // A page without our API (about:blank, a user's own page) is left alone.
    return QStringLiteral("window.TrelvixMap && TrelvixMap.showCursor(") + where +
           (pan ? QStringLiteral(")") : QStringLiteral(",false)"));
}

void TMapBrowser::ShowCursor(std::optional<TMapPlace> place) {
    cursor_ = place;
    cursorScript_ = CursorCall(place, true);
    page()->runJavaScript(cursorScript_);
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
                            "Cannot create file \"" + FileNameText(target) + "\"");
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
