#pragma once
// The start of the modal progress dialogs over a worker thread (KMZ export,
// photo mapping): the worker starts once the dialog is up, so its first
// progress lands in a shown dialog, and the dialog's tick timer runs while
// it is shown.
class QDialog;
class QThread;
class QTimer;

namespace trelvix::ui {

// Shows `dialog` modally and returns when it closes. A worker freed or
// already started before the dialog is up is left alone.
void ExecWithWorker(QDialog& dialog, QThread* worker, QTimer& timer);

}  // namespace trelvix::ui
