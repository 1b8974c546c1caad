#pragma once

#include <QString>
#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "addrindex/Arena.h"
#include "addrindex/PackedRun.h"

namespace store {
class Database;
class RowChanges;
}  // namespace store

namespace addrindex {

class ListOrder;

/// The number of an address inside the index, valid until the next catchUp().
using EntryNo = std::uint32_t;

/// The addresses of the data file held in memory for the address list: the texts it shows, the
/// forms they are searched in, their place in the list order and their folder sets. The file stays
/// the one truth: the index follows every address row that the connection writes (it is told by
/// the store, so no writer has to remember it) and reads those rows again before the next view.
///
/// Make it right after the file is opened and before anything writes to it; it must go before the
/// connection does.
class AddressIndex {
  public:
    explicit AddressIndex(store::Database& db);
    ~AddressIndex();
    AddressIndex(const AddressIndex&) = delete;
    AddressIndex& operator=(const AddressIndex&) = delete;

    /// Reads what was written since the last call; the first call reads every address.
    void catchUp();

    /// The views, in list order; leftOut holds the IDs of the selection, ascending.
    std::vector<EntryNo> all(const std::vector<std::int64_t>& leftOut) const;
    /// The addresses filed in exactly that folder: the set begins with path + "/" or holds "/" +
    /// path + "/", the case of Latin letters ignored.
    std::vector<EntryNo> inFolder(const QString& path, const std::vector<std::int64_t>& leftOut) const;
    /// The addresses whose folder set holds a space: the blank marker, or a folder name with one.
    std::vector<EntryNo> ungrouped(const std::vector<std::int64_t>& leftOut) const;
    /// The addresses whose name, e-mail address or reading holds the search text, compared in
    /// their search forms; a search in rōmaji also finds its kana.
    std::vector<EntryNo> matching(const QString& search, const std::vector<std::int64_t>& leftOut) const;
    /// Every address whose e-mail address another one shares (spaces around it, the case and width
    /// of its letters aside), the selection included; ordered by address, one address in list order.
    std::vector<EntryNo> duplicates() const;

    /// Whether e still names an entry; a view kept across a catchUp() that packed the index may
    /// hold numbers beyond the end.
    bool holds(EntryNo e) const { return e < entries_.size(); }
    std::int64_t id(EntryNo e) const { return entries_[e].id; }
    QStringView name(EntryNo e) const;
    QStringView address(EntryNo e) const;
    QStringView reading(EntryNo e) const;
    QStringView folderSet(EntryNo e) const;
    /// Addresses held.
    size_t size() const { return order_.size(); }
    /// Bytes the index holds on the heap, for the figures.
    size_t heapBytes() const;

  private:
    // Offsets and lengths count UTF-16 units of the arenas. An entry whose texts are their own
    // search forms holds none (fold is kOwnForms); the others' forms follow their length in two
    // units. Only the first bytes of the sort key are kept; the whole key is made again where two
    // entries share them. A text is at most SQLite's largest value, a billion bytes, so 31 bits
    // hold the length of a folder set and leave one for live: an entry takes 40 bytes.
    static constexpr std::uint32_t kOwnForms = 0xFFFFFFFF;
    struct Entry {
        std::int64_t id = 0;
        std::uint64_t prefix = 0;
        std::uint32_t text = 0, fold = kOwnForms;
        std::uint32_t nameLength = 0, addressLength = 0, readingLength = 0;
        std::uint32_t setLength : 31 = 0;
        std::uint32_t live : 1 = 1;
    };
    static_assert(sizeof(Entry) == 40);
    // The whole sort keys of n entries, one after another, held while they are sorted.
    struct KeySet {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> at{0};  // where the key of each entry begins, and the end
        const std::uint8_t* key(EntryNo i) const { return bytes.data() + at[i]; }
        std::uint32_t length(EntryNo i) const { return at[i + 1] - at[i]; }
        void close() { at.push_back(static_cast<std::uint32_t>(bytes.size())); }
    };
    struct Part;
    // An entry with the first bytes of its key, as a part of a read sorts them.
    struct Ranked {
        std::uint64_t prefix;
        EntryNo e;
    };
    void rebuild();
    void workOnPart(Part& part) const;
    // The parts appended so far while the rows are read: all at the start-up, the new ones after an import.
    struct Joined {
        std::mutex mutex;  // taken to append a part
        // The read waits on room while many parts are held. It has a lock of its own, as an append
        // that moves the arenas takes a while and the read must not wait for it.
        std::mutex heldMutex;
        std::condition_variable room;
        size_t held = 0;          // parts handed on and not yet appended
        size_t first = 0;         // the entry of the first row read
        size_t rowsExpected = 0;  // at most, for the arenas' room; 0 when not known
        size_t rowsPerPart = 0;   // in every part but the last
        // The read is the whole file: the page cache goes back once the last row is read.
        bool wholeFile = false;
        std::vector<PackedRun> runs;  // the sorted keys of each part, by the part's number
        std::exception_ptr failure;
    };
    void readInParts(std::optional<std::int64_t> after, Joined& joined);
    void followChanges();
    void appendFinished(Joined& joined, Part& part, size_t number);
    void appendPart(Part& part, size_t number, Joined& joined);
    static std::uint64_t keyPrefix(const std::uint8_t* key, std::uint32_t length);
    void storeTexts(Entry& e, const QString& name, const QString& address, const QString& reading,
                    const QString& folderSet);
    static void formsAndKey(Entry& e, const char16_t* texts, ListOrder& collation, std::vector<char16_t>& folds,
                            std::vector<std::uint8_t>& keys);
    void readRow(Entry& e, const QString& name, const QString& address, const QString& reading,
                 const QString& folderSet, KeySet& keys);
    void placeInOrder(const std::vector<EntryNo>& moved, const KeySet& keys);
    void placeNewRows(const Joined& joined, std::vector<EntryNo> fresh);
    void insertAtPlaces(const std::vector<EntryNo>& rows, const std::vector<size_t>& places);
    static bool keyLess(const Entry& x, const std::uint8_t* xKey, std::uint32_t xLength, const Entry& y,
                        const std::uint8_t* yKey, std::uint32_t yLength);
    class KeysMadeOnDemand;
    size_t placeAmong(KeysMadeOnDemand& listed, size_t low, const Entry& x, const std::uint8_t* key,
                      std::uint32_t length) const;
    std::int64_t findEntry(std::int64_t id) const;
    void compactIfWasteful();
    std::vector<char> marksOf(const std::vector<std::int64_t>& ids) const;
    template <class Keep>
    std::vector<EntryNo> listedWhere(const std::vector<std::int64_t>& leftOut, Keep keep) const;
    std::vector<EntryNo> findDuplicates() const;
    std::uint32_t foldLength(std::uint32_t fold) const;
    QStringView folded(EntryNo e) const;
    QStringView foldedAddress(EntryNo e) const;

    store::Database& db_;
    std::unique_ptr<store::RowChanges> changes_;
    std::unique_ptr<ListOrder> collation_;
    bool built_ = false;
    Arena<Entry> entries_;        // by ascending ID; deleted ones stay until the next compaction
    Arena<char16_t> texts_;       // name, address, reading, folder set of each entry, one after another
    Arena<char16_t> folds_;       // the search forms of name, address and reading, split by U+FFFF
    std::vector<EntryNo> order_;  // the live entries in list order
    size_t wastedTexts_ = 0;      // texts_ units of rows since written again or deleted
    mutable std::optional<std::vector<EntryNo>> duplicates_;  // the duplicate view until the next change
};

}  // namespace addrindex
