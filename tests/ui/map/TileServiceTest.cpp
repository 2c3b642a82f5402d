// The map service's tiles against a tile server on the loopback that the test
// starts, without a browser: only pictures are kept, a trickling answer is
// cut off at the fetch limit, and an expired tile is fetched again (and still
// shown when the server cannot be reached).
#include "core/map/TTileCache.h"
#include "ui/map/TTileService.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace trelvix::ui {
namespace {

namespace fs = std::filesystem;

const QByteArray PngStart("\x89PNG\r\n\x1a\n", 8);

// Answers every request with `Body` (status 200); `TrickleMs` > 0 sends it
// one byte at a time, that many milliseconds apart. Offline it closes every
// connection unanswered.
class TTileServer {
public:
    TTileServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++Asked;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (Offline) {
                    socket->abort();
                    continue;
                }
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            }
        });
    }
    std::string Template() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/{z}/{x}/{y}.png"; }

    QByteArray Body;
    int TrickleMs = 0;
    bool Offline = false;
    int Asked = 0;

private:
    void Answer(QTcpSocket* socket) {
        if (!socket->readAll().contains("\r\n\r\n")) return;  // one small request: its end is in one read
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(Body.size()) + "\r\n\r\n");
        if (TrickleMs <= 0) {
            socket->write(Body);
            socket->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body = Body, sent = qsizetype(0)]() mutable {
            if (sent < body.size()) {
                socket->write(body.mid(sent++, 1));
                return;
            }
            timer->stop();
            socket->disconnectFromHost();
        });
        timer->start(TrickleMs);
    }
    QTcpServer server_;
};

class TileService : public ::testing::Test {
protected:
    TTileServer server_;
    QTemporaryDir dir_;
    std::unique_ptr<TTileService> tiles_;
    void SetUp() override {
        TMapService service;
        service.TileServer = server_.Template();
        tiles_ = std::make_unique<TTileService>(service, fs::path(dir_.path().toStdString()));
    }
    // The tile as the service hands it over (waits for the answer; a minute
    // is a hang guard, not a measure).
    QByteArray Ask(const TTileKey& key) {
        bool answered = false;
        QByteArray got;
        tiles_->Tile(key, nullptr, [&](const QByteArray& png) {
            answered = true;
            got = png;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));
        return got;
    }
    fs::path Kept(const TTileKey& key) const { return tiles_->Cache().PathOf(key); }
};

// What a captive portal, an error page or an oversized answer sends with
// status 200 is no tile: not handed over, not kept.
TEST_F(TileService, OnlyPicturesAreKept) {
    const struct {
        const char* what;
        QByteArray body;
        bool kept;
    } cases[] = {
        {"a PNG", PngStart + "tile", true},
        {"a JPEG", QByteArray("\xff\xd8\xff\xe0jfif", 8), true},
        {"a portal's page", "<html><body>Sign in to the network</body></html>", false},
        {"a picture beyond the bound", PngStart + QByteArray(int(TTileCache::MaxTileBytes), 'p'), false},
    };
    int y = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Body = c.body;
        const TTileKey key{3, 1, y++};
        EXPECT_EQ(Ask(key), c.kept ? c.body : QByteArray());
        EXPECT_EQ(fs::exists(Kept(key)), c.kept);
    }
}

// A server that sends its answer one byte every 250 ms is cut off at the
// fetch limit: the tile fails and nothing is kept.
TEST_F(TileService, ATricklingServerIsCutOffAtTheFetchLimit) {
    server_.Body = PngStart + QByteArray(52, 't');
    server_.TrickleMs = 250;
    tiles_->SetFetchLimit(1000);
    EXPECT_EQ(Ask({4, 2, 2}), QByteArray());
    EXPECT_FALSE(fs::exists(Kept({4, 2, 2})));
}

// An expired tile is fetched again: offline the kept one is still shown;
// online the new one replaces it and is fresh again.
TEST_F(TileService, AnExpiredTileIsFetchedAgainAndShownWhenOffline) {
    const TTileKey key{5, 3, 3};
    const QByteArray old = PngStart + "old";
    tiles_->Cache().Store(key, std::string_view(old.constData(), size_t(old.size())));
    fs::last_write_time(Kept(key), fs::file_time_type::clock::now() - TTileCache::DefaultMaxAge - std::chrono::hours(1));

    server_.Offline = true;
    EXPECT_EQ(Ask(key), old);
    EXPECT_GE(server_.Asked, 1);  // asked (the network layer may try a closed connection twice)

    server_.Offline = false;
    server_.Body = PngStart + "new";
    EXPECT_EQ(Ask(key), server_.Body);
    bool expired = true;
    EXPECT_EQ(tiles_->Cache().Read(key, &expired), server_.Body.toStdString());
    EXPECT_FALSE(expired);
    const int asked = server_.Asked;
    EXPECT_EQ(Ask(key), server_.Body);  // fresh: from the cache alone
    EXPECT_EQ(server_.Asked, asked);
}

}  // namespace
}  // namespace trelvix::ui
