#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "addrindex/PackedRun.h"

namespace {

using Key = std::vector<std::uint8_t>;

struct Keyed {
    Key key;
    std::uint32_t entry;
};

bool keyedLess(const Keyed& a, const Keyed& b) {
    return addrindex::packedLess(a.key.data(), static_cast<std::uint32_t>(a.key.size()), a.entry, b.key.data(),
                                 static_cast<std::uint32_t>(b.key.size()), b.entry);
}

// Keys that share long beginnings and differ late, keys shorter than eight bytes, keys that begin
// others, keys longer than one length byte holds, and many equal ones.
Key someKey(std::mt19937& rng) {
    static const size_t shared[] = {0, 3, 7, 8, 9, 40, 200};
    static const std::uint8_t ends[] = {0, 1, 0x80, 0xFF};
    Key key(shared[rng() % 7], 0x5E);
    for (size_t i = 0, n = rng() % 4; i < n; ++i) key.push_back(ends[rng() % 4]);
    return key;
}

// Sorted runs of uneven lengths (some empty, one holding most) merged on threads give the order
// of one sort of all the keys, equal keys by their entry numbers; a run read from any place gives
// the keys it was given.
TEST(PackedRun, MergedRunsGiveTheOrderOfOneSort) {
    std::mt19937 rng(3);
    const size_t lengths[] = {0, 65536, 1, 0, 12345, 60000, 2, 9999, 0, 40000};
    std::vector<addrindex::PackedRun> runs;
    std::vector<Keyed> all;
    std::uint32_t first = 0;
    for (size_t length : lengths) {
        std::vector<Keyed> run;
        for (std::uint32_t i = 0; i < length; ++i) run.push_back({someKey(rng), first + i});
        std::sort(run.begin(), run.end(), keyedLess);
        addrindex::PackedRun& packed = runs.emplace_back();
        for (const Keyed& k : run)
            packed.append(k.key.data(), static_cast<std::uint32_t>(k.key.size()), k.entry - first);
        packed.close();
        packed.setFirst(first);
        for (size_t at = 0; at < run.size(); at += 1 + at / 3) {
            const addrindex::PackedRun::Reader r(packed, at);
            ASSERT_EQ(Key(r.key(), r.key() + r.length()), run[at].key) << "run of " << length << " at " << at;
            ASSERT_EQ(r.entry(), run[at].entry);
        }
        all.insert(all.end(), run.begin(), run.end());
        first += static_cast<std::uint32_t>(length);
    }
    std::sort(all.begin(), all.end(), keyedLess);
    std::vector<std::uint32_t> expected;
    for (const Keyed& k : all) expected.push_back(k.entry);
    std::vector<std::uint32_t> merged(all.size());
    addrindex::mergePackedRuns(runs, merged.data());
    EXPECT_EQ(merged, expected);
}

}  // namespace
