#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>

#include "addrindex/Parallel.h"

namespace {

// Sorted runs of uneven lengths (some empty, one holding most) merged on threads give what one
// sort of all the items gives, each item once.
TEST(Parallel, MergedRunsGiveOneSortedOrder) {
    std::mt19937 rng(3);
    const size_t lengths[] = {0, 70000, 1, 0, 12345, 300000, 2, 9999, 0, 40000};
    std::vector<std::uint64_t> items;
    std::vector<size_t> bounds{0};
    std::uint64_t serial = 0;
    for (size_t length : lengths) {
        const size_t from = items.size();
        // Few distinct high parts, so the splitters fall among many near-equal items.
        for (size_t i = 0; i < length; ++i) items.push_back((rng() % 50) << 32 | serial++);
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
        bounds.push_back(items.size());
    }
    std::vector<std::uint64_t> merged(items.size());
    addrindex::mergeRuns(
        items, bounds, std::less<>(), [](std::uint64_t v) { return v; }, merged.data());
    std::vector<std::uint64_t> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(merged, sorted);
}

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
