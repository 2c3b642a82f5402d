#pragma once
// The KMZ worker: runs the data module's ExportToKMZ on a thread of its own
// while the window shows the progress dialog. The two share only the
// progress counter; the worker keeps the error that ended the export, if
// any, for the finish handler on the window's thread.
#include "core/export/TKmzJob.h"
#include "ui/common/TWorkerThread.h"

#include <atomic>
#include <optional>
#include <string>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TKmzWorker : public TWorkerThread {
    Q_OBJECT
public:
    TKmzWorker(TdmVelmora& dm, TKmzJob job, QObject* parent = nullptr);

    std::atomic<int>& Progress() { return progress_; }
    const TKmzJob& Job() const { return job_; }
    // After the thread finished: the error's full message, or nothing.
    const std::optional<std::string>& Error() const { return error_; }
    // After the thread finished: the points left out for their photographs
    // (TKmzReport::Message), or empty.
    const std::string& Warning() const { return warning_; }

protected:
    void Work() override;

private:
    TdmVelmora& dm_;
    TKmzJob job_;
    std::atomic<int> progress_{1};
    std::optional<std::string> error_;
    std::string warning_;
};

}  // namespace trelvix::ui
