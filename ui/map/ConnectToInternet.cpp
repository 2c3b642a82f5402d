/*
 * Answers true for the built-in service without touching the network; otherwise it tries a
 * blocking TCP connect for up to timeoutMs, then drops it.
 */
#include "ui/map/ConnectToInternet.h"

#include <QTcpSocket>

namespace trelvix::ui {

bool ConnectToInternet(const TMapService& service, int timeoutMs) {
    if (service.IsBuiltIn()) return true;
    const std::string host = service.Host();
    // With no host or no positive port, no connect is tried.
    if (host.empty() || service.Port() <= 0) return false;
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(host), static_cast<quint16>(service.Port()));
    const bool reached = socket.waitForConnected(timeoutMs);
    socket.abort();
    return reached;
}

}  // namespace trelvix::ui
