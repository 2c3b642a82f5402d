#pragma once
// A helper thread kept for a whole piece of work that hands it many short
// jobs, one at a time (the blocks of a log being read): a thread started per
// job costs more than a short job, and a fresh thread may wait to be
// scheduled while the caller waits for it. When no thread can be started
// now, Started() is false and the caller does the jobs itself.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace trelvix {

class TSecondCore {
public:
    TSecondCore();
    // Waits for the job in hand, then ends the thread.
    ~TSecondCore();
    TSecondCore(const TSecondCore&) = delete;
    TSecondCore& operator=(const TSecondCore&) = delete;

    bool Started() const { return thread_.has_value(); }
    // Hands `job` to the thread, after waiting for the one before. The job
    // catches its own exceptions: one escaping it ends the program.
    void Post(std::function<void()> job);
    // Until the job posted last has ended.
    void Wait();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;  // the job in hand; empty when idle
    bool stop_ = false;
    std::optional<std::thread> thread_;
};

}  // namespace trelvix
