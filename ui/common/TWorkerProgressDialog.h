#pragma once
// The modal progress dialogs over a worker thread (KMZ export, photo mapping,
// a logger call): window-modal, up at once, never closing or resetting by
// themselves, and a tick timer that reads the worker's progress while they
// are shown. The worker starts once the dialog is up, so its first progress
// lands in a shown dialog.
#include <QProgressDialog>
#include <QTimer>

class QThread;

namespace trelvix::ui {

class TWorkerProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    TWorkerProgressDialog(const QString& text, const QString& cancelText, int maximum, int tickMilliseconds,
                          QWidget* parent);

protected:
    // Shows the dialog modally and returns when it closes. A worker freed or
    // already started before the dialog is up is left alone.
    void ExecWithWorker(QThread* worker);
    // The dialog's own cancel closes it at once; a dialog that must wait for
    // its worker calls this and handles canceled() itself.
    void KeepOpenOnCancel();
    // Reads the worker's progress; called at every tick.
    virtual void Tick() = 0;

    QTimer timer_;
};

}  // namespace trelvix::ui
