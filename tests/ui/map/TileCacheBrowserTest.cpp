// The tile cache against a tile server on the loopback that the test starts:
// the page is viewed online, the server then answers nothing, and the page
// viewed again draws the same tiles from the cache without asking the
// network for anything. Runs under xvfb-run with the other browser tests.
#include "tests/ui/map/PageScript.h"
#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "core/map/TTileCache.h"
#include "ui/map/TMapBrowser.h"
#include "ui/map/TTileService.h"
#include "core/datamodule/TdmVelmora.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <fstream>

#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

// Answers GET /z/x/y.png with a tile of one colour made from its numbers,
// and notes each request's path and User-Agent. Offline it closes every
// connection unanswered and counts it.
class TLoopbackTileServer {
public:
    TLoopbackTileServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                if (Offline) {
                    ++Refused;
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    static QColor ColourOf(int z, int x, int y) { return QColor((x * 67 + 40) % 256, (y * 101 + 20) % 256, (z * 29) % 256); }

    QStringList Paths;
    QSet<QByteArray> Agents;
    bool Offline = false;
    int Refused = 0;

private:
    void Read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffers_.remove(socket);
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:")) Agents.insert(line.mid(11).trimmed());
        const QString path = QString::fromLatin1(request.value(1));
        Paths << path;
        const QStringList parts = path.mid(1).chopped(4).split('/');
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(ColourOf(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()));
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        tile.save(&out, "PNG");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(png.size()) + "\r\n\r\n" + png);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// The tiles the page shows, as "z/x/y", once every one of them has loaded and
// faded in and the tile layer says none is still loading (Leaflet's own
// state, not a pause).
QSet<QString> ShownTiles(QWebEnginePage* page) {
    QStringList shown;
    const bool settled = QTest::qWaitFor(
        [&] {
            shown = Ask(page, "(function () { var map = TrelvixMap.maps[0];"
                              " if (map.tiles.isLoading() || map.leaflet._animatingZoom) return [];"
                              " var all = document.querySelectorAll('img.leaflet-tile');"
                              " var loaded = document.querySelectorAll('img.leaflet-tile-loaded');"
                              " if (!all.length || all.length != loaded.length) return [];"
                              // A loaded tile still fades in; its pixels are the tile's once opaque.
                              " for (var k = 0; k < all.length; ++k)"
                              "   if (getComputedStyle(all[k]).opacity != '1') return [];"
                              " return Array.prototype.map.call(all, function (i) {"
                              " return i.src.replace(/^.*\\/tiles\\//, '').replace(/\\.png$/, ''); }).sort(); })()")
                        .toStringList();
            return !shown.isEmpty();
        },
        60000);
    EXPECT_TRUE(settled) << shown.join(" ").toStdString();
    return QSet<QString>(shown.begin(), shown.end());
}

QSet<QString> CachedTiles(const QString& folder) {
    QSet<QString> tiles;
    for (QDirIterator it(folder, {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        tiles << it.next().mid(folder.size() + 1).chopped(4);
    return tiles;
}

TEST(TileCacheBrowser, TilesSeenOnlineAreDrawnAgainOffline) {
    QTemporaryDir dir;
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
    TLoopbackTileServer server;
    ASSERT_NE(server.Port(), 0);
    TMapService service;
    service.TileServer = "http://127.0.0.1:" + std::to_string(server.Port()) + "/{z}/{x}/{y}.png";

    const std::filesystem::path work = std::filesystem::path(dir.path().toStdString()) / "trip";
    std::filesystem::create_directories(work);
    std::ofstream(work / "gps_log.nav", std::ios::binary) << "2009/05/01 08:00:00,120.25,E,22.5,N,10,5.5,1,1,,,\r\n"
                                                               "2009/05/01 08:00:05,120.26,E,22.51,N,10,5.5,1,1,,,\r\n";
    TdmVelmora dm;
    dm.LoadNav(work / "gps_log.nav");
    MakeGoogleMap(dm, {work, 640, 480, service});
    WriteMapTrack(dm, work);

    TMapBrowser browser(service);
    browser.resize(640, 480);
    browser.show();
    int loads = 0;
    QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool ok) {
        if (ok && browser.url().isLocalFile()) ++loads;
    });

    // Online: every tile shown was asked for once, with the program's name,
    // and kept; nothing else was asked for or kept.
    browser.ShowPage(work);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 60000));
    const QSet<QString> shown = ShownTiles(browser.page());
    ASSERT_FALSE(shown.isEmpty());
    QSet<QString> asked;
    for (const QString& path : server.Paths) asked << path.mid(1).chopped(4);
    EXPECT_EQ(asked, shown);
    EXPECT_EQ(server.Paths.size(), asked.size());  // none twice
    EXPECT_EQ(server.Agents, QSet<QByteArray>({TTileService::UserAgent()}));
    EXPECT_TRUE(TTileService::UserAgent().startsWith("Trelvix/"));
    const QString folder = QString::fromStdString(
        TTileCache::FolderFor(TTileCache::DefaultRoot(), service.TileServer).string());
    EXPECT_TRUE(folder.startsWith(dir.filePath("cache/trelvix/tiles/127.0.0.1_"))) << folder.toStdString();
    EXPECT_EQ(CachedTiles(folder), shown);
    const QImage online = browser.grab().toImage();
    // The tile under the middle of the map is the server's.
    const QVariantList middle = Ask(browser.page(), "var m = TrelvixMap.maps[0].leaflet, s = m.getSize(),"
                                                    " c = m.project(m.getCenter()).divideBy(256).floor(); [s.x, s.y, m.getZoom(), c.x, c.y]")
                                    .toList();
    ASSERT_EQ(middle.size(), 5);
    const QPoint centre(8 + middle[0].toInt() / 2 + 40, 8 + middle[1].toInt() / 2 + 40);  // beside the track
    EXPECT_EQ(online.pixelColor(centre), TLoopbackTileServer::ColourOf(middle[2].toInt(), middle[3].toInt(), middle[4].toInt()));

    // Offline: the page again draws the same tiles, and nothing reaches the network.
    server.Offline = true;
    const qsizetype askedBefore = server.Paths.size();
    browser.ShowPage(work);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 2; }, 60000));
    EXPECT_EQ(ShownTiles(browser.page()), shown);
    EXPECT_EQ(browser.grab().toImage().pixelColor(centre), online.pixelColor(centre));
    EXPECT_EQ(server.Paths.size(), askedBefore);
    EXPECT_EQ(server.Refused, 0);

    qputenv("XDG_CACHE_HOME", savedCache);
}

}  // namespace
}  // namespace trelvix::ui
