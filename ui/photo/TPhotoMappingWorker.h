#pragma once
// The photo mapping worker: runs PhotoGPSMapping over the loaded photos on a
// thread of its own. The window keeps off the track table until the thread
// has ended (its progress window stays up until then). The worker shares the
// photos done so far and, after the end, the outcomes with the window's thread.
#include "core/photo/PhotoMapping.h"
#include "ui/common/TWorkerThread.h"

#include <atomic>
#include <filesystem>
#include <vector>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TPhotoMappingWorker : public TWorkerThread {
    Q_OBJECT
public:
    TPhotoMappingWorker(TdmVelmora& dm, std::vector<std::filesystem::path> photos, TMappingOptions options = {},
                        QObject* parent = nullptr);

    int PhotoCount() const { return static_cast<int>(photos_.size()); }
    // Photos done so far; read from any thread.
    int Done() const { return done_.load(std::memory_order_relaxed); }
    // After the thread finished: one outcome per photo handled.
    const std::vector<TPhotoOutcome>& Outcomes() const { return outcomes_; }

protected:
    void Work() override;

private:
    TdmVelmora& dm_;
    std::vector<std::filesystem::path> photos_;
    TMappingOptions options_;
    std::atomic<int> done_{0};
    std::vector<TPhotoOutcome> outcomes_;
};

}  // namespace trelvix::ui
