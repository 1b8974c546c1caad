/*
 * Packs sorted byte keys by leaving out what each shares with the one before, and merges several
 * such runs into one list of entry numbers. append() needs the keys in packedLess order; a Reader
 * rebuilds them one after another from the start of a block, and lowerBound() searches the block
 * starts before reading within one. mergePackedRuns() uses both to cut the runs at common
 * splitters, then merges the ranges in parallel into separate stretches of the output.
 */
#include "addrindex/PackedRun.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "addrindex/Parallel.h"

namespace addrindex {

namespace {

constexpr size_t kBlock = 32;

// Seven bits go in each byte, lowest first, and the top bit says that more follow: 300 is stored
// as 0xAC 0x02.
void putLength(std::vector<std::uint8_t>& out, std::uint32_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

std::uint32_t takeLength(const std::uint8_t*& in) {
    std::uint32_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
        const std::uint8_t b = *in++;
        n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return n;
    }
}

// The first byte lands highest, so comparing two numbers agrees with memcmp. Short keys are filled
// with zeros: the bytes 41 42 give 0x4142000000000000. Equal prefixes therefore do not prove equal
// keys, and readerLess() goes on to the whole keys.
std::uint64_t prefixOf(const std::uint8_t* key, std::uint32_t length) {
    std::uint64_t prefix = 0;
    for (std::uint32_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < length ? key[i] : 0);
    return prefix;
}

bool readerLess(const PackedRun::Reader& a, const PackedRun::Reader& b) {
    if (a.prefix() != b.prefix()) return a.prefix() < b.prefix();
    return packedLess(a.key(), a.length(), a.entry(), b.key(), b.length(), b.entry());
}

}  // namespace

bool packedLess(const std::uint8_t* a, std::uint32_t aLength, std::uint32_t ea, const std::uint8_t* b,
                std::uint32_t bLength, std::uint32_t eb) {
    const std::uint32_t common = std::min(aLength, bLength);
    // An empty vector may give a null pointer, which memcmp must not get even for zero bytes.
    const int c = common == 0 ? 0 : std::memcmp(a, b, common);
    if (c != 0) return c < 0;
    if (aLength != bLength) return aLength < bLength;
    return ea < eb;
}

void PackedRun::append(const std::uint8_t* key, std::uint32_t length, std::uint32_t local) {
    // Local numbers are stored in 16 bits, so 65535 is the last that survives the cast below; the
    // check comes before anything is changed.
    if (local >= kMostEntries || entries_.size() >= kMostEntries) throw std::length_error("too many keys in one run");
    std::uint32_t shared = 0;
    if (entries_.size() % kBlock == 0) {
        // Only block starts are kept as 32-bit offsets, so the size is checked only where a block
        // begins.
        if (bytes_.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("address index too large");
        blocks_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    } else {
        const auto most = static_cast<std::uint32_t>(std::min<size_t>(length, last_.size()));
        while (shared < most && key[shared] == last_[shared]) ++shared;
    }
    putLength(bytes_, shared);
    putLength(bytes_, length - shared);
    bytes_.insert(bytes_.end(), key + shared, key + length);
    last_.assign(key, key + length);
    entries_.push_back(static_cast<std::uint16_t>(local));
}

void PackedRun::close() {
    std::vector<std::uint8_t>().swap(last_);
    bytes_.shrink_to_fit();
    blocks_.shrink_to_fit();
    entries_.shrink_to_fit();
}

PackedRun::Reader::Reader(const PackedRun& run, size_t at) : run_(&run), at_(at) {
    if (atEnd()) return;
    byte_ = run.blocks_[at / kBlock];
    // Place 70 is reached from the whole key at 64, through seven decodings.
    for (size_t i = at / kBlock * kBlock; i <= at; ++i) decode();
}

void PackedRun::Reader::next() {
    if (++at_ < run_->size()) decode();
}

void PackedRun::Reader::decode() {
    const std::uint8_t* start = run_->bytes_.data();
    const std::uint8_t* in = start + byte_;
    const std::uint32_t shared = takeLength(in);
    const std::uint32_t rest = takeLength(in);
    length_ = shared + rest;
    // The buffer never shrinks, and its first shared bytes are still those of the key before:
    // after abcd, abx is stored as 2, 1 and x, leaving abxd with a length of 3. So length_, not
    // the buffer's size, bounds the key.
    if (key_.size() < length_) key_.resize(length_);
    if (rest > 0) std::memcpy(key_.data() + shared, in, rest);
    byte_ = static_cast<size_t>(in + rest - start);
    prefix_ = prefixOf(key_.data(), length_);
}

size_t PackedRun::lowerBound(const std::uint8_t* key, std::uint32_t length, std::uint32_t entry) const {
    const auto before = [&](const Reader& r) { return packedLess(r.key(), r.length(), r.entry(), key, length, entry); };
    // The first block whose whole first key does not sort before the key; the place is in the block before it.
    size_t low = 0, high = blocks_.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (before(Reader(*this, mid * kBlock))) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low == 0) return 0;
    Reader r(*this, (low - 1) * kBlock);
    while (!r.atEnd() && r.at() < low * kBlock && before(r)) r.next();
    // If the whole block sorts before the key, this is the first place of the next block, or the
    // run's end.
    return r.at();
}

void mergePackedRuns(const std::vector<PackedRun>& runs, std::uint32_t* out) {
    size_t total = 0;
    for (const PackedRun& run : runs) total += run.size();
    const size_t threads = runs.size() < 2 ? 1 : partsFor(total);
    // Splitters: evenly spaced keys of every run, sorted, taken at even steps.
    struct Sample {
        std::vector<std::uint8_t> key;
        std::uint32_t entry;
    };
    std::vector<Sample> samples;
    for (const PackedRun& run : runs)
        for (size_t k = 1; k < threads && run.size() > 0; ++k) {
            // With 4 threads a run of 1000 keys gives places 250, 500 and 750; with one thread no
            // samples are taken.
            const PackedRun::Reader r(run, run.size() * k / threads);
            samples.push_back({{r.key(), r.key() + r.length()}, r.entry()});
        }
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        return packedLess(a.key.data(), static_cast<std::uint32_t>(a.key.size()), a.entry, b.key.data(),
                          static_cast<std::uint32_t>(b.key.size()), b.entry);
    });
    // cuts[t][r]: where range t begins in run r.
    std::vector<std::vector<size_t>> cuts(threads + 1, std::vector<size_t>(runs.size(), 0));
    for (size_t r = 0; r < runs.size(); ++r) cuts[threads][r] = runs[r].size();
    // Each part handles one t and writes only that row of cuts, so no lock is needed.
    inParts(threads - 1, threads - 1, [&](size_t, size_t from, size_t to) {
        for (size_t t = from + 1; t <= to; ++t) {
            // More than one thread means at least 40000 keys, so there are samples to pick from.
            const Sample& splitter = samples[samples.size() * t / threads];
            for (size_t r = 0; r < runs.size(); ++r)
                cuts[t][r] = runs[r].lowerBound(splitter.key.data(), static_cast<std::uint32_t>(splitter.key.size()),
                                                splitter.entry);
        }
    });
    std::vector<size_t> starts(threads + 1, 0);
    for (size_t t = 0; t < threads; ++t) {
        size_t n = 0;
        for (size_t r = 0; r < runs.size(); ++r) n += cuts[t + 1][r] - cuts[t][r];
        starts[t + 1] = starts[t] + n;
    }
    inParts(threads, threads, [&](size_t t, size_t, size_t) {
        std::vector<PackedRun::Reader> readers;
        std::vector<size_t> ends;
        for (size_t r = 0; r < runs.size(); ++r)
            if (cuts[t][r] < cuts[t + 1][r]) {
                readers.emplace_back(runs[r], cuts[t][r]);
                ends.push_back(cuts[t + 1][r]);
            }
        // The heap holds the runs that have keys left in this range; its top is the one whose key is least.
        std::vector<size_t> heap(readers.size());
        for (size_t i = 0; i < heap.size(); ++i) heap[i] = i;
        // The standard heap keeps its greatest on top, so the comparison is turned round.
        const auto later = [&](size_t a, size_t b) { return readerLess(readers[b], readers[a]); };
        std::make_heap(heap.begin(), heap.end(), later);
        std::uint32_t* to = out + starts[t];
        while (!heap.empty()) {
            // The reader is moved on only while its index is out of the heap, since changing the
            // key of one inside would break the heap's order.
            std::pop_heap(heap.begin(), heap.end(), later);
            PackedRun::Reader& r = readers[heap.back()];
            *to++ = r.entry();
            r.next();
            if (r.at() == ends[heap.back()]) {
                heap.pop_back();
            } else {
                std::push_heap(heap.begin(), heap.end(), later);
            }
        }
    });
}

}  // namespace addrindex
