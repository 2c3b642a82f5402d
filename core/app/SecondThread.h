#pragma once
// The second thread of work split across two cores, or none when the system
// cannot start one now (memory short, the thread limit reached): the caller
// then does all the work alone, to the same result, instead of failing with
// "Resource temporarily unavailable".
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace trelvix {

template <class Work>
std::optional<std::thread> StartSecondThread(Work&& work) {
    try {
        return std::thread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace trelvix
