#pragma once
// One running copy per user: the first copy holds a lock in the user's
// runtime folder for its whole life and listens on a local socket beside
// it; a later copy finds the lock taken, asks the first copy through the
// socket to come forward, and ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace trelvix::ui {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the text both copies agree on (the default application title);
    // folder: where the lock and the socket live.
    explicit TSingleInstance(const QString& name, const QString& folder = RuntimeFolder(),
                             QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True only for the copy that took the lock. A lock that cannot be
    // created at all counts as taken: such a copy does not start.
    bool IsFirstCopy() const { return lockFd_ >= 0; }

    // In a later copy: asks the running copy to come forward. False when no
    // running copy answered (it ends silently all the same).
    bool BringPreviousCopyForward(int timeoutMs = 2000) const;

    // The executable's file name without folder and extension, its first
    // character unchanged and the rest in lower case.
    static QString DefaultTitle(const QString& executablePath);
    // $XDG_RUNTIME_DIR, or Qt's fallback for it.
    static QString RuntimeFolder();

    QString LockPath() const;
    QString SocketPath() const;

signals:
    // Emitted in the first copy when a later copy asked it to come forward.
    void ActivationRequested();

private:
    void Listen();

    QString name_;
    QString folder_;
    int lockFd_ = -1;
    QLocalServer server_;
};

}  // namespace trelvix::ui
