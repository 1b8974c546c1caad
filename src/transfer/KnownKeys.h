#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace transfer {

/// The folded forms of the addresses an import knows: the book's and those it has taken. Each is
/// looked up with a hash made by hashOf(), which the threads that read the lines make beside the
/// one that decides; that one then only probes a table of hashes and compares the texts whose
/// hashes are equal. The hashes are seeded anew for each import, so no file can be made to fill
/// one place of the table. The texts are kept one after the other in one piece of memory, so a
/// million of them are given back at once, not one by one.
class KnownKeys {
  public:
    explicit KnownKeys(size_t seed) : seed_(seed) {}

    std::uint64_t hashOf(QStringView key) const { return qHash(key, seed_); }
    size_t size() const { return starts_.size() - 1; }

    bool contains(QStringView key, std::uint64_t hash) const {
        return !slots_.empty() && slots_[slotOf(key, hash)].index != 0;
    }
    /// Adds key unless it is known; whether it was added.
    bool insert(QStringView key, std::uint64_t hash) {
        if ((size() + 1) * 2 > slots_.size()) grow();
        const size_t at = slotOf(key, hash);
        if (slots_[at].index != 0) return false;
        text_.insert(text_.end(), key.utf16(), key.utf16() + key.size());
        starts_.push_back(text_.size());
        slots_[at] = {hash, static_cast<std::uint32_t>(size())};
        return true;
    }
    /// Makes room for n keys in all, of about `characters` characters each.
    void reserve(size_t n, size_t characters) {
        starts_.reserve(n + 1);
        text_.reserve(n * characters);
        while (slots_.size() < n * 2) grow();
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t index = 0;  // 1 + the key's number; 0 for an empty slot
    };

    QStringView keyAt(size_t i) const {
        return QStringView(text_.data() + starts_[i], static_cast<qsizetype>(starts_[i + 1] - starts_[i]));
    }
    size_t mask() const { return slots_.size() - 1; }
    // The slot that holds key, or the empty one where it would go.
    size_t slotOf(QStringView key, std::uint64_t hash) const {
        size_t at = hash & mask();
        while (slots_[at].index != 0 && !(slots_[at].hash == hash && keyAt(slots_[at].index - 1) == key))
            at = (at + 1) & mask();
        return at;
    }
    void place(std::uint64_t hash, std::uint32_t index) {
        size_t at = hash & mask();
        while (slots_[at].index != 0) at = (at + 1) & mask();
        slots_[at] = {hash, index};
    }
    void grow() {
        std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 1024));
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.index != 0) place(s.hash, s.index);
    }

    size_t seed_;
    std::vector<Slot> slots_;
    std::vector<char16_t> text_;
    std::vector<size_t> starts_{0};  // where each key begins in text_, and where the last ends
};

}  // namespace transfer
