#include "addrindex/AddressIndex.h"

#include <malloc.h>

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "addrindex/ListOrder.h"
#include "addrindex/Parallel.h"
#include "addrindex/SearchForm.h"
#include "book/Addresses.h"
#include "store/Database.h"
#include "store/RowChanges.h"

namespace addrindex {

namespace {

constexpr char16_t kFieldEnd = 0xFFFF;

// Above this many rows written again at once, reading the whole table is quicker than each row.
constexpr size_t kRowsReadOneByOne = 4096;

template <class Arena>
std::uint32_t arenaOffset(const Arena& arena) {
    if (arena.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("address index too large");
    return static_cast<std::uint32_t>(arena.size());
}

void append(std::vector<char16_t>& arena, const QString& text) {
    arena.insert(arena.end(), text.utf16(), text.utf16() + text.size());
}

bool asciiNoCaseEqual(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The folder-set rule of the list: the path first in the set, or after any "/".
bool setHoldsPath(QStringView set, QStringView path) {
    const qsizetype n = path.size();
    for (qsizetype at = 0; at + n < set.size(); ++at) {
        if ((at == 0 || set[at - 1] == u'/') && set[at + n] == u'/' && asciiNoCaseEqual(set.sliced(at, n), path))
            return true;
    }
    return false;
}

// An empty text is stored as the blank marker, a single space: such a folder set is in no folder,
// such an address is no address. A folder name may hold spaces ("My Contacts"), so a space
// elsewhere says nothing.
bool isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

}  // namespace

AddressIndex::AddressIndex(store::Database& db)
    : db_(db),
      changes_(std::make_unique<store::RowChanges>(db, book::kAddressTable)),
      collation_(std::make_unique<ListOrder>()) {}

AddressIndex::~AddressIndex() = default;

QStringView AddressIndex::name(EntryNo e) const {
    const Entry& x = entries_[e];
    return {texts_.data() + x.text, x.nameLength};
}
QStringView AddressIndex::address(EntryNo e) const {
    const Entry& x = entries_[e];
    return {texts_.data() + x.text + x.nameLength, x.addressLength};
}
QStringView AddressIndex::reading(EntryNo e) const {
    const Entry& x = entries_[e];
    return {texts_.data() + x.text + x.nameLength + x.addressLength, x.readingLength};
}
QStringView AddressIndex::folderSet(EntryNo e) const {
    const Entry& x = entries_[e];
    return {texts_.data() + x.text + x.nameLength + x.addressLength + x.readingLength, x.setLength};
}
QStringView AddressIndex::folded(EntryNo e) const {
    const Entry& x = entries_[e];
    return {folds_.data() + x.fold, x.foldLength};
}

QStringView AddressIndex::foldedAddress(EntryNo e) const {
    const QStringView all = folded(e);
    const qsizetype from = all.indexOf(QChar(kFieldEnd)) + 1;
    const qsizetype to = all.indexOf(QChar(kFieldEnd), from);
    return all.sliced(from, to - from).trimmed();
}

size_t AddressIndex::heapBytes() const {
    return entries_.capacity() * sizeof(Entry) + (texts_.capacity() + folds_.capacity()) * sizeof(char16_t) +
           keys_.capacity() + order_.capacity() * sizeof(EntryNo);
}

// ---- keeping up with the file ----

void AddressIndex::storeTexts(Entry& e, const QString& name, const QString& address, const QString& reading,
                              const QString& folderSet) {
    if (e.live) wastedTexts_ += e.nameLength + e.addressLength + e.readingLength + e.setLength;
    e.text = arenaOffset(texts_);
    for (const QString* t : {&name, &address, &reading, &folderSet}) append(texts_, *t);
    e.nameLength = static_cast<std::uint32_t>(name.size());
    e.addressLength = static_cast<std::uint32_t>(address.size());
    e.readingLength = static_cast<std::uint32_t>(reading.size());
    e.setLength = static_cast<std::uint32_t>(folderSet.size());
    e.live = true;
}

void AddressIndex::formsAndKey(Entry& e, ListOrder& collation, std::vector<char16_t>& folds,
                               std::vector<std::uint8_t>& keys) const {
    const QStringView name(texts_.data() + e.text, e.nameLength);
    const QStringView address(name.end(), e.addressLength);
    const QStringView reading(address.end(), e.readingLength);
    e.fold = arenaOffset(folds);
    appendSearchForm(name, folds);
    folds.push_back(kFieldEnd);
    appendSearchForm(address, folds);
    folds.push_back(kFieldEnd);
    appendSearchForm(reading, folds);
    e.foldLength = arenaOffset(folds) - e.fold;
    e.key = arenaOffset(keys);
    collation.appendKey(reading, name, address, keys);
    e.keyLength = arenaOffset(keys) - e.key;
}

void AddressIndex::readRow(Entry& e, const QString& name, const QString& address, const QString& reading,
                           const QString& folderSet) {
    storeTexts(e, name, address, reading, folderSet);
    formsAndKey(e, *collation_, folds_, keys_);
}

// The rows are read in one pass; their search forms and sort keys, the larger part of the work,
// are made in parts on threads, each with its own collator and arenas, joined afterwards.
void AddressIndex::rebuild() {
    entries_.clear();
    texts_.clear();
    folds_.clear();
    keys_.clear();
    order_.clear();
    wastedTexts_ = 0;
    book::forEachAddressInIdOrder(db_, [this](const store::Cursor& c) {
        Entry& e = entries_.emplace_back();
        e.id = c.value(0).toInt();
        e.live = false;
        storeTexts(e, c.text(1), c.text(2), c.text(3), c.text(4));
    });
    texts_.shrink_to_fit();
    entries_.shrink_to_fit();
    const size_t parts = partsFor(entries_.size());
    // glibc raises its threshold for mapping large blocks each time one is freed, and then serves
    // the parts' arenas from the threads' own heaps, which never give their pages back; a fixed
    // threshold maps every large block, and freeing it returns the memory.
    static const bool fixedMapThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)fixedMapThreshold;
    std::vector<std::vector<char16_t>> folds(parts);
    std::vector<std::vector<std::uint8_t>> keys(parts);
    inParts(entries_.size(), parts, [&](size_t part, size_t from, size_t to) {
        ListOrder own;
        ListOrder& collation = parts == 1 ? *collation_ : own;
        folds[part].reserve((to - from) * 40);
        keys[part].reserve((to - from) * 96);
        for (size_t i = from; i < to; ++i) formsAndKey(entries_[i], collation, folds[part], keys[part]);
    });
    size_t foldTotal = 0, keyTotal = 0;
    for (size_t p = 0; p < parts; ++p) foldTotal += folds[p].size(), keyTotal += keys[p].size();
    folds_.reserve(foldTotal);
    keys_.reserve(keyTotal);
    for (size_t p = 0; p < parts; ++p) {
        const std::uint32_t foldBase = arenaOffset(folds_), keyBase = arenaOffset(keys_);
        const size_t from = entries_.size() * p / parts, to = entries_.size() * (p + 1) / parts;
        for (size_t i = from; i < to; ++i) {
            entries_[i].fold += foldBase;
            entries_[i].key += keyBase;
        }
        folds_.insert(folds_.end(), folds[p].begin(), folds[p].end());
        keys_.insert(keys_.end(), keys[p].begin(), keys[p].end());
        std::vector<char16_t>().swap(folds[p]);
        std::vector<std::uint8_t>().swap(keys[p]);
    }
    arenaOffset(folds_);
    arenaOffset(keys_);
    order_.resize(entries_.size());
    for (EntryNo e = 0; e < order_.size(); ++e) order_[e] = e;
    sortInParts(order_.begin(), order_.end(), [this](EntryNo a, EntryNo b) { return keyLess(a, b); });
    built_ = true;
    handBackBuildMemory();
}

// Reading the whole file filled the connection's page cache, which no list needs any more since
// the lists come from here, and the parts' arenas left free memory in the heap: both go back.
void AddressIndex::handBackBuildMemory() {
    db_.shrinkMemory();
    malloc_trim(0);
}

bool AddressIndex::keyLess(EntryNo a, EntryNo b) const {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    const int c = std::memcmp(keys_.data() + x.key, keys_.data() + y.key, std::min(x.keyLength, y.keyLength));
    if (c != 0) return c < 0;
    if (x.keyLength != y.keyLength) return x.keyLength < y.keyLength;
    return x.id < y.id;
}

std::int64_t AddressIndex::findEntry(std::int64_t id) const {
    const auto at =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, std::int64_t v) { return e.id < v; });
    return at != entries_.end() && at->id == id ? at - entries_.begin() : -1;
}

void AddressIndex::catchUp() {
    // A change by another program on the same file is not seen row by row: read it all again.
    const bool foreignWrite = changes_->otherClientWrote();
    if (!built_ || foreignWrite) {
        changes_->take();
        rebuild();
        return;
    }
    const std::vector<std::int64_t> ids = changes_->take();
    if (ids.empty()) return;
    const std::int64_t lastKnown = entries_.empty() ? 0 : entries_.back().id;
    const auto firstNew = std::upper_bound(ids.begin(), ids.end(), lastKnown);
    if (static_cast<size_t>(firstNew - ids.begin()) > std::max(kRowsReadOneByOne, entries_.size() / 8)) {
        rebuild();
        return;
    }
    std::vector<EntryNo> moved;
    // A few rows leave the order where their old keys find them; many in one pass over it.
    const bool few = firstNew - ids.begin() <= 64;
    std::vector<char> leaving(few ? 0 : entries_.size(), 0);
    for (auto it = ids.begin(); it != firstNew; ++it) {
        const std::int64_t at = findEntry(*it);
        if (at < 0) {  // a row below the highest ID that was never read: the IDs were not handed out in order
            rebuild();
            return;
        }
        Entry& e = entries_[static_cast<size_t>(at)];
        if (e.live && few) {
            const auto place = std::lower_bound(order_.begin(), order_.end(), static_cast<EntryNo>(at),
                                                [this](EntryNo a, EntryNo b) { return keyLess(a, b); });
            if (place != order_.end() && *place == at) order_.erase(place);
        } else if (e.live) {
            leaving[static_cast<size_t>(at)] = 1;
        }
        const store::Row row = book::addressRow(db_, *it);
        if (row.empty()) {
            if (e.live) wastedTexts_ += e.nameLength + e.addressLength + e.readingLength + e.setLength;
            e.live = false;
            continue;
        }
        readRow(e, row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText());
        moved.push_back(static_cast<EntryNo>(at));
    }
    if (firstNew != ids.end()) {
        book::forEachAddressAfter(db_, lastKnown, [&](const store::Cursor& c) {
            Entry& e = entries_.emplace_back();
            e.id = c.value(0).toInt();
            e.live = false;
            readRow(e, c.text(1), c.text(2), c.text(3), c.text(4));
            moved.push_back(static_cast<EntryNo>(entries_.size() - 1));
        });
    }
    if (!few) std::erase_if(order_, [&](EntryNo e) { return e < leaving.size() && leaving[e]; });
    placeInOrder(std::move(moved));
    compactIfWasteful();
}

// A few rows read again go to their places one by one; many are sorted among themselves and merged
// into the list order, so a large import costs a sort of its own rows and one pass over the others.
void AddressIndex::placeInOrder(std::vector<EntryNo> moved) {
    const auto less = [this](EntryNo a, EntryNo b) { return keyLess(a, b); };
    if (moved.size() <= 64) {
        for (EntryNo e : moved) order_.insert(std::upper_bound(order_.begin(), order_.end(), e, less), e);
        return;
    }
    std::sort(moved.begin(), moved.end(), less);
    const auto middle = static_cast<std::ptrdiff_t>(order_.size());
    order_.insert(order_.end(), moved.begin(), moved.end());
    std::inplace_merge(order_.begin(), order_.begin() + middle, order_.end(), less);
}

// Texts of rows written again stay behind in the arenas; once they are the larger part, the live
// ones are copied out and the entries numbered anew.
void AddressIndex::compactIfWasteful() {
    if (wastedTexts_ < 4096 || wastedTexts_ * 2 < texts_.size()) return;
    std::vector<Entry> entries;
    std::vector<char16_t> texts, folds;
    std::vector<std::uint8_t> keys;
    std::vector<EntryNo> renumbered(entries_.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& old = entries_[i];
        if (!old.live) continue;
        Entry e = old;
        const std::uint32_t textLength = old.nameLength + old.addressLength + old.readingLength + old.setLength;
        e.text = arenaOffset(texts);
        texts.insert(texts.end(), texts_.begin() + old.text, texts_.begin() + old.text + textLength);
        e.fold = arenaOffset(folds);
        folds.insert(folds.end(), folds_.begin() + old.fold, folds_.begin() + old.fold + old.foldLength);
        e.key = arenaOffset(keys);
        keys.insert(keys.end(), keys_.begin() + old.key, keys_.begin() + old.key + old.keyLength);
        renumbered[i] = static_cast<EntryNo>(entries.size());
        entries.push_back(e);
    }
    for (EntryNo& e : order_) e = renumbered[e];
    entries_ = std::move(entries);
    texts_ = std::move(texts);
    folds_ = std::move(folds);
    keys_ = std::move(keys);
    wastedTexts_ = 0;
}

// ---- views ----

std::vector<char> AddressIndex::marksOf(const std::vector<std::int64_t>& ids) const {
    std::vector<char> marks;
    if (ids.empty()) return marks;
    marks.assign(entries_.size(), 0);
    for (std::int64_t id : ids) {
        const std::int64_t at = findEntry(id);
        if (at >= 0) marks[static_cast<size_t>(at)] = 1;
    }
    return marks;
}

// The test runs over the entries as they lie in memory, in parts on threads; only then are the
// rows taken in list order, so a view of a million addresses reads each text once and in sequence.
template <class Keep>
std::vector<EntryNo> AddressIndex::listedWhere(const std::vector<std::int64_t>& leftOut, Keep keep) const {
    std::vector<char> marks = marksOf(leftOut);
    const bool leavesOut = !marks.empty();
    marks.resize(entries_.size(), 0);
    inParts(entries_.size(), partsFor(entries_.size()), [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            marks[i] = entries_[i].live && !(leavesOut && marks[i]) && keep(static_cast<EntryNo>(i)) ? 1 : 0;
    });
    std::vector<EntryNo> rows;
    for (EntryNo e : order_)
        if (marks[e]) rows.push_back(e);
    return rows;
}

std::vector<EntryNo> AddressIndex::all(const std::vector<std::int64_t>& leftOut) const {
    if (leftOut.empty()) return order_;
    const std::vector<char> out = marksOf(leftOut);
    std::vector<EntryNo> rows;
    rows.reserve(order_.size());
    for (EntryNo e : order_)
        if (!out[e]) rows.push_back(e);
    return rows;
}

std::vector<EntryNo> AddressIndex::inFolder(const QString& path, const std::vector<std::int64_t>& leftOut) const {
    return listedWhere(leftOut, [&](EntryNo e) { return setHoldsPath(folderSet(e), path); });
}

std::vector<EntryNo> AddressIndex::ungrouped(const std::vector<std::int64_t>& leftOut) const {
    return listedWhere(leftOut, [&](EntryNo e) { return isBlank(folderSet(e)); });
}

std::vector<EntryNo> AddressIndex::matching(const QString& search, const std::vector<std::int64_t>& leftOut) const {
    const QString text = searchForm(search);
    const QString kana = hiraganaOfRomaji(text);
    return listedWhere(leftOut, [&](EntryNo e) {
        const QStringView fields = folded(e);
        return fields.contains(text) || (!kana.isEmpty() && fields.contains(kana));
    });
}

std::vector<EntryNo> AddressIndex::duplicates() const {
    // Equal addresses are found by their hash first; only addresses sharing one are compared.
    struct Hashed {
        size_t hash;
        EntryNo e;
    };
    std::vector<Hashed> hashed(entries_.size());
    inParts(entries_.size(), partsFor(entries_.size()), [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            hashed[i] = {entries_[i].live ? qHash(foldedAddress(static_cast<EntryNo>(i))) : 0, static_cast<EntryNo>(i)};
    });
    // Addresses left empty are no duplicates of each other.
    std::erase_if(hashed, [this](const Hashed& h) { return !entries_[h.e].live || isBlank(foldedAddress(h.e)); });
    sortInParts(hashed.begin(), hashed.end(), [](const Hashed& a, const Hashed& b) { return a.hash < b.hash; });
    std::vector<EntryNo> candidates;
    for (size_t i = 0; i < hashed.size();) {
        size_t j = i + 1;
        while (j < hashed.size() && hashed[j].hash == hashed[i].hash) ++j;
        if (j - i > 1)
            for (size_t k = i; k < j; ++k) candidates.push_back(hashed[k].e);
        i = j;
    }
    std::vector<EntryNo> rank(entries_.size(), 0);
    for (EntryNo r = 0; r < order_.size(); ++r) rank[order_[r]] = r;
    std::sort(candidates.begin(), candidates.end(), [&](EntryNo a, EntryNo b) {
        const int c = foldedAddress(a).compare(foldedAddress(b));
        return c != 0 ? c < 0 : rank[a] < rank[b];
    });
    std::vector<EntryNo> rows;
    for (size_t i = 0; i < candidates.size();) {
        size_t j = i + 1;
        while (j < candidates.size() && foldedAddress(candidates[j]) == foldedAddress(candidates[i])) ++j;
        if (j - i > 1)
            rows.insert(rows.end(), candidates.begin() + static_cast<std::ptrdiff_t>(i),
                        candidates.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return rows;
}

}  // namespace addrindex
