/*
 * Runs posted jobs one at a time on one helper thread. Post waits for the single job slot to
 * empty, fills it and wakes Loop. Loop runs the job without the lock, clears the slot and wakes
 * every waiter. The destructor drains the slot before stopping the thread.
 */
#include "core/app/TSecondCore.h"

#include "core/app/SecondThread.h"

#include <utility>

namespace trelvix {

TSecondCore::TSecondCore() { thread_ = StartSecondThread([this] { Loop(); }); }

TSecondCore::~TSecondCore() {
    if (!thread_) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
        stop_ = true;
    }
    changed_.notify_all();
    thread_->join();
}

void TSecondCore::Post(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
    job_ = std::move(job);
    lock.unlock();
    changed_.notify_all();
}

void TSecondCore::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
}

void TSecondCore::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || job_; });
        // This return is reached only on stop with an empty slot, because the destructor sets
        // stop_ only after job_ has cleared.
        if (!job_) return;
        lock.unlock();
        job_();
        lock.lock();
        job_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace trelvix
