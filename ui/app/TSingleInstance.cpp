/*
 * Lets one copy run per name and folder. The constructor opens a lock file and tries an exclusive,
 * non-blocking flock on it. The copy that gets the lock keeps the descriptor for its whole life
 * and listens on a local socket beside the file, emitting ActivationRequested for each "activate"
 * line it receives. A copy that cannot open or lock the file keeps lockFd_ at -1, and
 * BringPreviousCopyForward then connects, writes that same line and disconnects, giving up when a
 * step exceeds the timeout.
 */
#include "ui/app/TSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trelvix::ui {

namespace {
constexpr char ActivateRequest[] = "activate\n";
}

TSingleInstance::TSingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent), name_(name), folder_(folder) {
    const QByteArray path = QFile::encodeName(LockPath());
    // Mode 0600 leaves the file to its owner, and O_CLOEXEC keeps the descriptor, and with it the
    // lock, out of started child programs.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // flock is released by the system when the process ends, however it ends,
    // so a crashed copy never blocks the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    lockFd_ = fd;
    Listen();
}

TSingleInstance::~TSingleInstance() {
    server_.close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString TSingleInstance::LockPath() const { return folder_ + "/PREVINST:" + name_ + ".lock"; }

QString TSingleInstance::SocketPath() const { return folder_ + "/PREVINST:" + name_ + ".socket"; }

void TSingleInstance::Listen() {
    // We hold the lock, so a socket file left here belongs to a copy that died.
    QLocalServer::removeServer(SocketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(SocketPath());
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal can stand for several.
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto read = [this, socket] {
                if (!socket->canReadLine()) return;
                // Only the exact line "activate\n" counts; any other line is ignored, but the
                // socket is still disconnected.
                if (socket->readLine() == ActivateRequest) emit ActivationRequested();
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, this, read);
            read();  // the request may have arrived with the connection
        }
    });
}

bool TSingleInstance::BringPreviousCopyForward(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(ActivateRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

QString TSingleInstance::DefaultTitle(const QString& executablePath) {
    const QString base = QFileInfo(executablePath).completeBaseName();
    if (base.isEmpty()) return base;
    // Keeps the first character and lowers the rest, so /usr/bin/TRELVIX.bin gives "Trelvix"; an
    // empty base name is returned empty.
    return base.left(1) + base.mid(1).toLower();
}

QString TSingleInstance::RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace trelvix::ui
