/*
 * Runs ExportToKMZ on the worker's thread and keeps its report's message as the warning, or a
 * caught exception's message as the error.
 */
#include "core/export/ExportToKMZ.h"
#include "ui/export/TKmzWorker.h"

#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

namespace trelvix::ui {

TKmzWorker::TKmzWorker(TdmVelmora& dm, TKmzJob job, QObject* parent)
    : TWorkerThread(parent), dm_(dm), job_(std::move(job)) {}

void TKmzWorker::Work() {
    progress_.store(1);
    try {
        warning_ = ExportToKMZ(dm_, job_, progress_).Message();
    } catch (const ETrelvixError& e) {
        error_ = e.FullMessage();
    } catch (const std::exception& e) {
        // Other exceptions get the archive's path in front of their text.
        error_ = job_.Archive.string() + ": " + e.what();
    }
}

}  // namespace trelvix::ui
