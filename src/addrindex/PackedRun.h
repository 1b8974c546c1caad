#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace addrindex {

/// The sort keys of a run of entries in key order, each held as the bytes it does not share with
/// the key before it. Neighbours in a sorted run share most of their reading and name, so a run
/// takes a fraction of the whole keys' memory; every 32nd key is held whole, so a place in the run
/// is found without reading it from the start. A run holds at most kMostEntries keys.
class PackedRun {
  public:
    static constexpr size_t kMostEntries = 65536;
    /// Adds the key of entry `first + local` after the keys added so far, which it must not sort
    /// before; local is below kMostEntries.
    void append(const std::uint8_t* key, std::uint32_t length, std::uint32_t local);
    /// Ends the filling: the run keeps no more than its keys.
    void close();
    /// The number of the run's first entry, added to every local number as the run is read.
    void setFirst(std::uint32_t first) { first_ = first; }
    size_t size() const { return entries_.size(); }
    /// The first place whose key does not sort before the key of the entry given (packedLess).
    size_t lowerBound(const std::uint8_t* key, std::uint32_t length, std::uint32_t entry) const;
    size_t heapBytes() const { return bytes_.capacity() + blocks_.capacity() * 4 + entries_.capacity() * 2; }

    /// Reads the keys in order from a place on.
    class Reader {
      public:
        Reader(const PackedRun& run, size_t at);
        bool atEnd() const { return at_ == run_->size(); }
        void next();
        size_t at() const { return at_; }
        const std::uint8_t* key() const { return key_.data(); }
        std::uint32_t length() const { return length_; }
        std::uint32_t entry() const { return run_->first_ + run_->entries_[at_]; }
        /// The first eight bytes of the key as one number, so most comparisons are one compare.
        std::uint64_t prefix() const { return prefix_; }

      private:
        void decode();
        const PackedRun* run_;
        size_t at_;
        size_t byte_ = 0;  // where the next key's bytes begin
        std::vector<std::uint8_t> key_;
        std::uint32_t length_ = 0;
        std::uint64_t prefix_ = 0;
    };

  private:
    std::vector<std::uint8_t> bytes_;     // each key: shared length, rest length (both LEB128), rest
    std::vector<std::uint32_t> blocks_;   // where every 32nd key begins in bytes_
    std::vector<std::uint16_t> entries_;  // the local entry number of each key
    std::vector<std::uint8_t> last_;      // the key added last, while the run is filled
    std::uint32_t first_ = 0;
};

/// Whether key a of entry ea sorts before key b of entry eb: by the bytes, a key before a longer
/// one it begins, and equal keys by their entry numbers.
bool packedLess(const std::uint8_t* a, std::uint32_t aLength, std::uint32_t ea, const std::uint8_t* b,
                std::uint32_t bLength, std::uint32_t eb);

/// The entries of all runs in one order, written to out (which holds every run's entries). The
/// output is cut into one range a thread at splitters drawn from the runs, and each thread merges
/// its share of every run.
void mergePackedRuns(const std::vector<PackedRun>& runs, std::uint32_t* out);

}  // namespace addrindex
