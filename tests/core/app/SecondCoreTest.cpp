// The helper kept for a whole reading: its jobs run on another thread, one
// after another in the order posted, each seen whole by the caller after
// Wait; and it does not end while a job is in hand. The ThreadSanitizer run
// checks that the hand-over orders every job's memory.
#include "core/app/TSecondCore.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(SecondCore, RunsEachJobOnItsThreadInTheOrderPosted) {
    TSecondCore second;
    ASSERT_TRUE(second.Started());
    std::vector<int> done;  // touched by the jobs only, read after Wait
    std::thread::id where;
    for (int i = 0; i < 500; ++i) second.Post([&, i] {
        done.push_back(i);
        where = std::this_thread::get_id();
    });
    second.Wait();
    ASSERT_EQ(done.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(done[i], i);
    EXPECT_NE(where, std::this_thread::get_id());
    // Work the caller does meanwhile, then the job's result.
    int result = 0;
    second.Post([&] { result = 42; });
    int mine = 0;
    for (int i = 0; i < 1000; ++i) mine += i;
    second.Wait();
    EXPECT_EQ(result + mine, 42 + 499500);
}

TEST(SecondCore, EndsOnlyAfterTheJobInHand) {
    std::atomic<bool> go{false};
    bool finished = false;
    {
        TSecondCore second;
        second.Post([&] {
            while (!go.load()) std::this_thread::yield();
            finished = true;
        });
        go = true;
    }  // the destructor waits for the job
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace trelvix
