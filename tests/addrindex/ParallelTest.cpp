#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "addrindex/Parallel.h"

namespace {

// Every job posted runs once and wait() returns after the last; jobs may be posted while others run.
TEST(Parallel, WorkersRunEveryJobOnceBeforeWaitReturns) {
    std::atomic<int> ran{0};
    std::vector<std::atomic<int>> times(500);
    addrindex::Workers workers(4);
    for (size_t i = 0; i < times.size(); ++i)
        workers.post([&, i] {
            ++times[i];
            ++ran;
        });
    workers.wait();
    EXPECT_EQ(ran.load(), 500);
    for (const auto& t : times) ASSERT_EQ(t.load(), 1);
    workers.post([&] { ++ran; });
    workers.wait();
    EXPECT_EQ(ran.load(), 501);
}

}  // namespace
