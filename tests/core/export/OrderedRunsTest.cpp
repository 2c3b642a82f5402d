/*
 * Tests MakeAndTakeInOrder<T>(count, limit, make, take). Make is called for each index below
 * count, on more than one thread, and take gets every piece in index order, with at most limit
 * pieces made beyond the one being taken. An exception from either side ends the run and is
 * rethrown to the caller.
 */
#include "core/export/OrderedRuns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace trelvix {
namespace {

TEST(OrderedRuns, PiecesAreTakenInOrderWhateverTheThreadThatMadeThem) {
    std::vector<size_t> taken;
    std::vector<std::thread::id> makers;
    std::mutex m;
    // Make and take may run at the same time, so one mutex guards both vectors.
    MakeAndTakeInOrder<size_t>(
        200, 3,
        [&](size_t i) {
            // Uneven work, so that either thread runs ahead of the other.
            if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
            std::lock_guard<std::mutex> lock(m);
            makers.push_back(std::this_thread::get_id());
            return i * 10;
        },
        [&](size_t& piece) {
            // Never more than 3 made beyond this one.
            std::lock_guard<std::mutex> lock(m);
            // makers counts every piece made so far. It may exceed the pieces taken before this
            // one by this piece plus 3 ahead.
            EXPECT_LE(makers.size(), taken.size() + 1 + 3);
            taken.push_back(piece);
        });
    ASSERT_EQ(taken.size(), 200u);
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i * 10);
}

TEST(OrderedRuns, AFailureOnEitherSideEndsTheWorkAndIsRethrown) {
    size_t takenCount = 0;
    EXPECT_THROW(MakeAndTakeInOrder<int>(
                     100, 4,
                     [](size_t i) {
                         if (i == 37) throw std::runtime_error("make");
                         return static_cast<int>(i);
                     },
                     [&](int&) { ++takenCount; }),
                 std::runtime_error);
    // Piece 37 is never made, so only indices 0 to 36 can be taken in order: at most 37.
    EXPECT_LE(takenCount, 37u);
    try {
        MakeAndTakeInOrder<int>(
            100, 4, [](size_t i) { return static_cast<int>(i); },
            [](int& piece) {
                if (piece == 5) throw std::logic_error("take");
            });
        FAIL() << "the failure of take must come back";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "take");
    }
    int none = 0;
    // A count of zero calls neither function and returns normally.
    MakeAndTakeInOrder<int>(0, 4, [](size_t) { return 1; }, [&](int&) { ++none; });
    EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace trelvix
