#pragma once
// A worker thread's end as ThreadSanitizer can see it. QThread::wait and the
// finished signal order what the thread did before the caller goes on, but
// through Qt's own locks, which the sanitizer cannot see (Qt is not built
// with it): the thread sets the mark as its last step, and the caller takes
// it after the wait, before it reads what the thread left.
#include <atomic>

namespace trelvix::ui {

class TEndMark {
public:
    void Set() { ended_.store(true, std::memory_order_release); }
    void Take() const { static_cast<void>(ended_.load(std::memory_order_acquire)); }

private:
    std::atomic<bool> ended_{false};
};

}  // namespace trelvix::ui
