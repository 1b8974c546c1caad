#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "addrindex/Arena.h"

namespace {

struct Row {
    std::int64_t id = 0;
    std::uint32_t length = 7;
};

// Appends in many small steps grow the block far past the size the allocator maps by itself, so
// later growth moves the block; every value written stays where it was written.
TEST(Arena, GrowingKeepsEveryValue) {
    addrindex::Arena<char16_t> texts;
    std::vector<char16_t> expected;
    std::vector<char16_t> piece(1000);
    for (int round = 0; round < 3000; ++round) {
        std::iota(piece.begin(), piece.end(), static_cast<char16_t>(round));
        texts.append(piece.begin(), piece.end());
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(texts.size(), expected.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), expected.begin()));
    texts.shrink_to_fit();
    EXPECT_EQ(texts.capacity(), texts.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), expected.begin()));

    addrindex::Arena<char16_t> moved = std::move(texts);
    EXPECT_EQ(moved.size(), expected.size());
    EXPECT_TRUE(texts.empty());
}

// The room a clear keeps still holds the old values; growing into it gives new values their
// defaults, as a vector does.
TEST(Arena, ResizeAfterClearGivesDefaults) {
    addrindex::Arena<Row> rows;
    for (int i = 0; i < 100; ++i) rows.push_back({i + 1, 99});
    rows.clear();
    rows.resize(50);
    rows.emplace_back().id = 5;
    ASSERT_EQ(rows.size(), 51u);
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(rows[i].id, 0) << i;
        EXPECT_EQ(rows[i].length, 7u) << i;
    }
    EXPECT_EQ(rows.back().id, 5);
    EXPECT_EQ(rows.back().length, 7u);
}

}  // namespace
