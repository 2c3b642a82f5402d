#pragma once
// Pieces of work made on two threads and taken in order on the calling one:
// the exports format runs of points on both cores and write them in turn.
// The calling thread takes the next piece when it is ready and otherwise
// makes one itself, so the two cores share the work whatever its balance.
#include "core/app/SecondThread.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trelvix {

// Calls make(i) for i in [0, count) on this thread or a helper, never more
// than `ahead` pieces beyond the one taken last, and take(piece) for each
// in order of i on this thread. An exception from either ends the work and
// is rethrown here (the first one).
template <class T, class Make, class Take>
void MakeAndTakeInOrder(size_t count, size_t ahead, Make make, Take take) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<T>> made(count);
    size_t next = 0;   // the next piece to make
    size_t taken = 0;  // pieces taken so far
    std::exception_ptr failure;
    bool stop = false;

    // The next piece within reach, or count when there is none now.
    auto claim = [&]() -> size_t {
        if (stop || next >= count || next >= taken + ahead) return count;
        return next++;
    };
    auto makeOne = [&](std::unique_lock<std::mutex>& lock, size_t i) {
        lock.unlock();
        std::optional<T> piece;
        std::exception_ptr error;
        try {
            piece.emplace(make(i));
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) {
            if (!failure) failure = error;
            stop = true;
        } else {
            made[i] = std::move(piece);
        }
        changed.notify_all();
    };

    // Without a helper (none can be started now) this thread makes every piece.
    std::optional<std::thread> helper = StartSecondThread([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
            const size_t i = claim();
            if (i == count) break;
            makeOne(lock, i);
        }
    });

    std::unique_lock<std::mutex> lock(mutex);
    try {
        for (size_t i = 0; i < count && !stop; ++i) {
            while (!made[i] && !stop) {
                const size_t mine = claim();
                if (mine != count) makeOne(lock, mine);
                else changed.wait(lock);
            }
            if (stop) break;
            T piece = std::move(*made[i]);
            made[i].reset();
            ++taken;
            changed.notify_all();
            lock.unlock();
            take(piece);
            lock.lock();
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        if (!failure) failure = std::current_exception();
        stop = true;
    }
    stop = true;
    changed.notify_all();
    lock.unlock();
    if (helper) helper->join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace trelvix
