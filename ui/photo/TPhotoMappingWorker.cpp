/*
 * Runs the photo mapping on the worker's own thread and keeps its outcomes for the window to read
 * once the thread has ended. An exception that escapes the mapping becomes one more Failed outcome
 * instead of leaving the thread.
 */
#include "ui/photo/TPhotoMappingWorker.h"

#include "core/app/PrintableText.h"
#include "core/datamodule/TdmVelmora.h"

namespace trelvix::ui {

TPhotoMappingWorker::TPhotoMappingWorker(TdmVelmora& dm, std::vector<std::filesystem::path> photos,
                                         TMappingOptions options, QObject* parent)
    : TWorkerThread(parent), dm_(dm), photos_(std::move(photos)), options_(options) {}

void TPhotoMappingWorker::Work() {
    try {
        // The progress callback only stores the count of photos finished in done_, which Done()
        // reads from the window's thread. The total it is handed is not needed because
        // PhotoCount() already knows it.
        outcomes_ = PhotoGPSMapping(dm_, photos_, dm_.Flags.MappingRun,
                                    [this](size_t done, size_t) { done_.store(static_cast<int>(done)); }, options_);
    } catch (const std::exception& e) {
        // Anything else that went wrong (the table refused an edit) ends the run the same way.
        TPhotoOutcome failed;
        // done_ counts finished photos, so it is also the index of the photo being handled when
        // the exception rose. For example, 3 done of 5 blames photos_[3]; with every photo done
        // there is none to name, and the path stays empty.
        failed.Photo = done_.load() < PhotoCount() ? photos_[static_cast<size_t>(done_.load())] : std::filesystem::path();
        failed.Kind = TPhotoOutcome::TKind::Failed;
        failed.Error = PrintablePath(failed.Photo.string()) + ": " + e.what();
        failed.Reason = e.what();
        outcomes_.push_back(std::move(failed));
    }
}

}  // namespace trelvix::ui
