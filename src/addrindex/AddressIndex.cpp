#include "addrindex/AddressIndex.h"

#include <malloc.h>

#include <QHash>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "addrindex/ListOrder.h"
#include "addrindex/Parallel.h"
#include "addrindex/SearchForm.h"
#include "book/Addresses.h"
#include "book/Merging.h"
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

void append(Arena<char16_t>& arena, const QString& text) {
    arena.append(text.utf16(), text.utf16() + text.size());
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
std::uint32_t AddressIndex::foldLength(std::uint32_t fold) const {
    return folds_[fold] | static_cast<std::uint32_t>(folds_[fold + 1]) << 16;
}

QStringView AddressIndex::folded(EntryNo e) const {
    const Entry& x = entries_[e];
    return {folds_.data() + x.fold + 2, foldLength(x.fold)};
}

QStringView AddressIndex::foldedAddress(EntryNo e) const {
    if (entries_[e].fold == kOwnForms) return address(e).trimmed();
    const QStringView all = folded(e);
    const qsizetype from = all.indexOf(QChar(kFieldEnd)) + 1;
    const qsizetype to = all.indexOf(QChar(kFieldEnd), from);
    return all.sliced(from, to - from).trimmed();
}

size_t AddressIndex::heapBytes() const {
    return entries_.capacity() * sizeof(Entry) + (texts_.capacity() + folds_.capacity()) * sizeof(char16_t) +
           order_.capacity() * sizeof(EntryNo) + (duplicates_ ? duplicates_->capacity() * sizeof(EntryNo) : 0);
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

void AddressIndex::formsAndKey(Entry& e, const char16_t* texts, ListOrder& collation, std::vector<char16_t>& folds,
                               std::vector<std::uint8_t>& keys) {
    const QStringView name(texts + e.text, e.nameLength);
    const QStringView address(name.end(), e.addressLength);
    const QStringView reading(address.end(), e.readingLength);
    const std::uint32_t fold = arenaOffset(folds);
    if (fold == kOwnForms) throw std::length_error("address index too large");
    folds.resize(fold + 2);  // the length goes here
    appendSearchForm(name, folds);
    folds.push_back(kFieldEnd);
    appendSearchForm(address, folds);
    folds.push_back(kFieldEnd);
    appendSearchForm(reading, folds);
    const std::uint32_t length = arenaOffset(folds) - fold - 2;
    const auto forms = folds.begin() + fold + 2;
    // Most texts are their own search forms (lower-case addresses, readings in hiragana, names in
    // kanji): those keep none of their own and are searched in the texts.
    const size_t textLength = name.size() + address.size() + reading.size();
    if (length == textLength + 2 && std::equal(name.utf16(), name.utf16() + name.size(), forms) &&
        std::equal(address.utf16(), address.utf16() + address.size(), forms + name.size() + 1) &&
        std::equal(reading.utf16(), reading.utf16() + reading.size(), forms + name.size() + address.size() + 2)) {
        folds.resize(fold);
        e.fold = kOwnForms;
    } else {
        folds[fold] = static_cast<char16_t>(length & 0xFFFF);
        folds[fold + 1] = static_cast<char16_t>(length >> 16);
        e.fold = fold;
    }
    const size_t key = keys.size();
    collation.appendKey(reading, name, address, keys);
    e.prefix = keyPrefix(keys.data() + key, static_cast<std::uint32_t>(keys.size() - key));
}

void AddressIndex::readRow(Entry& e, const QString& name, const QString& address, const QString& reading,
                           const QString& folderSet, KeySet& keys) {
    storeTexts(e, name, address, reading, folderSet);
    std::vector<char16_t> forms;
    formsAndKey(e, texts_.data(), *collation_, forms, keys.bytes);
    keys.close();
    if (e.fold == kOwnForms) return;
    e.fold = arenaOffset(folds_);
    if (e.fold == kOwnForms) throw std::length_error("address index too large");
    folds_.append(forms.begin(), forms.end());
}

// A part of the file as a read in parts takes it: the rows' bytes as the file holds them, then what
// a worker makes of them, numbered within the part until the parts are joined.
struct AddressIndex::Part {
    std::vector<Entry> entries;
    std::vector<char> utf8;                // the four texts of each row, one after another
    std::vector<std::uint32_t> utf8Sizes;  // four a row
    // Decoded into room for the longest the bytes can give, and left at that: only what is written
    // takes memory, and the texts are copied into the index anyway.
    std::unique_ptr<char16_t[]> texts;
    size_t textUnits = 0;
    std::vector<char16_t> folds;
    KeySet keys;
    std::vector<Ranked> order;  // the part's rows in list order
    PackedRun run;              // their keys in that order, what the part keeps of them
    std::exception_ptr failure;
};

namespace {

// Rows a worker takes at a time: small enough that the workers start early, large enough that
// joining the sorted parts stays a few passes.
constexpr size_t kRowsPerPart = 16384;
static_assert(kRowsPerPart <= PackedRun::kMostEntries);
// A catch-up of new rows is short, and the list waits for its last part once the read ends: its
// parts are smaller, so that wait is short too.
constexpr size_t kRowsPerPartAfterImport = 4096;
// Parts read and not yet worked on, beyond one a worker: the read goes on while a few wait, not
// while many do.
constexpr size_t kPartsWaiting = 4;
// The most rows the entries are given room for before the read (40 bytes each).
constexpr std::int64_t kRowsReservedAtMost = std::int64_t{1} << 24;

// The collator of a worker's thread, made once per thread (opening one costs more than a part).
ListOrder& threadCollation() {
    thread_local ListOrder collation;
    return collation;
}

}  // namespace

// The first eight bytes of a key as one number, so most comparisons of the sort are one compare.
std::uint64_t AddressIndex::keyPrefix(const std::uint8_t* key, std::uint32_t length) {
    std::uint64_t prefix = 0;
    for (std::uint32_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < length ? key[i] : 0);
    return prefix;
}

void AddressIndex::workOnPart(Part& part) const {
    part.texts.reset(new char16_t[part.utf8.size()]);
    char16_t* out = part.texts.get();
    const char* in = part.utf8.data();
    for (size_t row = 0; row < part.entries.size(); ++row) {
        Entry& e = part.entries[row];
        e.text = static_cast<std::uint32_t>(out - part.texts.get());
        std::uint32_t lengths[4];
        for (size_t f = 0; f < 4; ++f) {
            const std::uint32_t bytes = part.utf8Sizes[row * 4 + f];
            char16_t* end = store::decodeText(QByteArrayView(in, bytes), out);
            lengths[f] = static_cast<std::uint32_t>(end - out);
            out = end;
            in += bytes;
        }
        e.nameLength = lengths[0];
        e.addressLength = lengths[1];
        e.readingLength = lengths[2];
        e.setLength = lengths[3];
    }
    part.textUnits = static_cast<size_t>(out - part.texts.get());
    std::vector<char>().swap(part.utf8);
    std::vector<std::uint32_t>().swap(part.utf8Sizes);
    part.folds.reserve(part.textUnits + part.entries.size() * 2);
    part.keys.bytes.reserve(part.entries.size() * 96);
    part.keys.at.reserve(part.entries.size() + 1);
    ListOrder& collation = threadCollation();
    for (Entry& e : part.entries) {
        formsAndKey(e, part.texts.get(), collation, part.folds, part.keys.bytes);
        part.keys.close();
    }
    part.order.resize(part.entries.size());
    for (size_t i = 0; i < part.entries.size(); ++i) part.order[i] = {part.entries[i].prefix, static_cast<EntryNo>(i)};
    const KeySet& keys = part.keys;
    const auto less = [&](const Ranked& a, const Ranked& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return keyLess(part.entries[a.e], keys.key(a.e), keys.length(a.e), part.entries[b.e], keys.key(b.e),
                       keys.length(b.e));
    };
    std::sort(part.order.begin(), part.order.end(), less);
    for (const Ranked& r : part.order) part.run.append(keys.key(r.e), keys.length(r.e), r.e);
    part.run.close();
    part.keys = KeySet();
    std::vector<Ranked>().swap(part.order);
}

// One thread reads the rows and hands them on in parts; workers decode their texts and make their
// search forms and sort keys meanwhile, sort each part, and append it to the index as soon as it
// is finished, each part freed once it is in, so the memory holds the texts about once. The
// parts' orders are merged at the end from their packed keys.
void AddressIndex::rebuild() {
    duplicates_.reset();
    entries_.clear();
    texts_.clear();
    folds_.clear();
    order_.clear();
    wastedTexts_ = 0;
    // glibc raises its threshold for mapping large blocks each time one is freed, and then serves
    // the parts' arenas from the threads' own heaps, which never give their pages back; a fixed
    // threshold maps every large block, and freeing it returns the memory.
    static const bool fixedMapThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)fixedMapThreshold;
    Joined joined;
    // There are no more rows than the highest ID, so the entries get their room at once, and the
    // texts once the first part shows how long a row's are, so the read seldom has to move them.
    // Room never written takes no memory.
    joined.rowsExpected =
        static_cast<size_t>(std::clamp<std::int64_t>(book::highestAddressId(db_), 0, kRowsReservedAtMost));
    entries_.reserve(joined.rowsExpected);
    joined.rowsPerPart = kRowsPerPart;
    joined.wholeFile = true;
    {
        const store::Database::OnePass pass(db_);
        readInParts(std::nullopt, joined);
    }
    // The entries are numbered in ID order, so equal keys stand by their IDs as the list wants.
    order_.resize(entries_.size());
    mergePackedRuns(joined.runs, order_.data());
    built_ = true;
    // Room the rows did not take is kept for the rows the next import adds (untouched, it takes
    // no memory), unless the first part's texts made it far too large. The free memory the parts'
    // arenas left in the heaps goes back.
    if (texts_.capacity() > texts_.size() * 2) texts_.shrink_to_fit();
    if (folds_.capacity() > folds_.size() * 2) folds_.shrink_to_fit();
    joined.runs = {};
    malloc_trim(0);
}

// Reads the rows after the ID `after` (all without one) and appends them to the entries, their texts
// worked on in parts beside the read; joined holds the sorted keys of each part.
void AddressIndex::readInParts(std::optional<std::int64_t> after, Joined& joined) {
    joined.first = entries_.size();
    std::vector<std::unique_ptr<Part>> parts;  // touched by the reading thread only
    {
        const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
        const size_t threads = std::clamp<size_t>(cores - 1, 1, 8);
        Workers workers(threads);
        const auto handOn = [&](Part* part, size_t number) {
            // While the workers are behind (a busy machine), the read waits rather than let the
            // parts pile up in memory.
            {
                std::unique_lock lock(joined.heldMutex);
                joined.room.wait(lock, [&] { return joined.held < threads + kPartsWaiting; });
                ++joined.held;
            }
            workers.post([this, part, number, &joined] {
                try {
                    workOnPart(*part);
                } catch (...) {
                    part->failure = std::current_exception();
                }
                appendFinished(joined, *part, number);
            });
        };
        Part* filling = nullptr;
        const auto takeRow = [&](const store::Cursor& c) {
            if (!filling) {
                filling = parts.emplace_back(std::make_unique<Part>()).get();
                filling->entries.reserve(joined.rowsPerPart);
                filling->utf8Sizes.reserve(joined.rowsPerPart * 4);
                filling->utf8.reserve(joined.rowsPerPart * 96);
            }
            Entry& e = filling->entries.emplace_back();
            e.id = c.integer(0);
            for (int f = 1; f <= 4; ++f) {
                const QByteArrayView bytes = c.utf8(f);
                filling->utf8.insert(filling->utf8.end(), bytes.begin(), bytes.end());
                filling->utf8Sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
            }
            if (filling->entries.size() == joined.rowsPerPart) {
                handOn(filling, parts.size() - 1);
                filling = nullptr;
            }
        };
        if (after) {
            book::forEachAddressAfter(db_, *after, takeRow);
        } else {
            book::forEachAddressInIdOrder(db_, takeRow);
        }
        if (filling) handOn(filling, parts.size() - 1);
        if (joined.wholeFile) {
            // Reading the whole file filled the connection's page cache, which no list needs
            // since the lists come from here: it goes back while the last parts are worked on,
            // before they and the merge take their memory.
            db_.shrinkMemory();
            malloc_trim(0);
        }
        workers.wait();
    }
    if (joined.failure) std::rethrow_exception(joined.failure);
}

// A finished part goes into the index at once, at the place its number gives it, so a worker
// held back keeps no other part waiting.
void AddressIndex::appendFinished(Joined& joined, Part& part, size_t number) {
    {
        std::lock_guard lock(joined.mutex);
        try {
            if (part.failure) std::rethrow_exception(part.failure);
            appendPart(part, number, joined);
        } catch (...) {
            if (!joined.failure) joined.failure = std::current_exception();
        }
    }
    part = Part();
    std::lock_guard lock(joined.heldMutex);
    --joined.held;
    joined.room.notify_one();
}

// Every part but the last holds as many rows, so a part's entries have their places before
// the parts ahead of it are in; its texts go after whatever texts are in.
void AddressIndex::appendPart(Part& part, size_t number, Joined& joined) {
    for (size_t n : {texts_.size() + part.textUnits, folds_.size() + part.folds.size(),
                     joined.first + (number + 1) * joined.rowsPerPart})
        if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("address index too large");
    const auto entryBase = static_cast<EntryNo>(joined.first + number * joined.rowsPerPart);
    if (texts_.empty() && joined.rowsExpected > 0 && !part.entries.empty()) {
        texts_.reserve(part.textUnits * joined.rowsExpected / part.entries.size() * 9 / 8);
        folds_.reserve(part.folds.size() * joined.rowsExpected / part.entries.size() * 9 / 8);
    }
    const auto textBase = static_cast<std::uint32_t>(texts_.size());
    const auto foldBase = static_cast<std::uint32_t>(folds_.size());
    texts_.append(part.texts.get(), part.texts.get() + part.textUnits);
    folds_.append(part.folds.begin(), part.folds.end());
    if (entries_.size() < entryBase + part.entries.size()) entries_.resize(entryBase + part.entries.size());
    Entry* to = entries_.data() + entryBase;
    for (Entry e : part.entries) {
        e.text += textBase;
        if (e.fold != kOwnForms) e.fold += foldBase;
        *to++ = e;
    }
    part.run.setFirst(entryBase);
    if (joined.runs.size() <= number) joined.runs.resize(number + 1);
    joined.runs[number] = std::move(part.run);
}

bool AddressIndex::keyLess(const Entry& x, const std::uint8_t* xKey, std::uint32_t xLength, const Entry& y,
                           const std::uint8_t* yKey, std::uint32_t yLength) {
    const int c = std::memcmp(xKey, yKey, std::min(xLength, yLength));
    if (c != 0) return c < 0;
    if (xLength != yLength) return xLength < yLength;
    return x.id < y.id;
}

// The order of a few entries against the list: where two share the first bytes of their keys,
// their whole keys are made from their texts, each entry's once, with the collator given (one
// per thread).
class AddressIndex::KeysMadeOnDemand {
  public:
    explicit KeysMadeOnDemand(const AddressIndex& index) : KeysMadeOnDemand(index, *index.collation_) {}
    KeysMadeOnDemand(const AddressIndex& index, ListOrder& collation) : index_(index), collation_(collation) {}
    bool operator()(EntryNo a, EntryNo b) {
        const Entry& x = index_.entries_[a];
        const Entry& y = index_.entries_[b];
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        const std::vector<std::uint8_t>& xKey = keyOf(a);
        const std::vector<std::uint8_t>& yKey = keyOf(b);
        return keyLess(x, xKey.data(), static_cast<std::uint32_t>(xKey.size()), y, yKey.data(),
                       static_cast<std::uint32_t>(yKey.size()));
    }
    const std::vector<std::uint8_t>& keyOf(EntryNo e) {
        auto [at, isNew] = made_.try_emplace(e);
        if (isNew) collation_.appendKey(index_.reading(e), index_.name(e), index_.address(e), at->second);
        return at->second;
    }

  private:
    const AddressIndex& index_;
    ListOrder& collation_;
    std::unordered_map<EntryNo, std::vector<std::uint8_t>> made_;
};

std::int64_t AddressIndex::findEntry(std::int64_t id) const {
    const auto at =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, std::int64_t v) { return e.id < v; });
    return at != entries_.end() && at->id == id ? at - entries_.begin() : -1;
}

void AddressIndex::catchUp() {
    try {
        followChanges();
    } catch (...) {
        built_ = false;  // what was read may be half; the next call reads the file anew
        throw;
    }
}

void AddressIndex::followChanges() {
    // A change by another program on the same file is not seen row by row: read it all again.
    const bool foreignWrite = changes_->otherClientWrote();
    if (!built_ || foreignWrite) {
        changes_->take();
        rebuild();
        return;
    }
    const std::vector<std::int64_t> ids = changes_->take();
    if (ids.empty()) return;
    duplicates_.reset();
    const std::int64_t lastKnown = entries_.empty() ? 0 : entries_.back().id;
    const auto firstNew = std::upper_bound(ids.begin(), ids.end(), lastKnown);
    if (static_cast<size_t>(firstNew - ids.begin()) > std::max(kRowsReadOneByOne, entries_.size() / 8)) {
        rebuild();
        return;
    }
    std::vector<EntryNo> moved;
    KeySet movedKeys;  // the whole key of each moved row, as its search forms were made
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
            const auto place =
                std::lower_bound(order_.begin(), order_.end(), static_cast<EntryNo>(at), KeysMadeOnDemand(*this));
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
        readRow(e, row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText(), movedKeys);
        moved.push_back(static_cast<EntryNo>(at));
    }
    // Many new rows are read as the start-up reads the file: in parts, worked on and sorted beside
    // the read; a few one by one, each moved to its place like a row written again.
    Joined joined;
    std::vector<EntryNo> fresh;
    if (static_cast<size_t>(ids.end() - firstNew) > kRowsReadOneByOne) {
        const auto known = static_cast<EntryNo>(entries_.size());
        joined.rowsPerPart = kRowsPerPartAfterImport;
        joined.rowsExpected = static_cast<size_t>(ids.end() - firstNew);
        if (entries_.empty()) entries_.reserve(joined.rowsExpected);
        readInParts(lastKnown, joined);
        fresh.resize(entries_.size() - known);
        mergePackedRuns(joined.runs, fresh.data());
    } else if (firstNew != ids.end()) {
        book::forEachAddressAfter(db_, lastKnown, [&](const store::Cursor& c) {
            Entry& e = entries_.emplace_back();
            e.id = c.value(0).toInt();
            e.live = false;
            readRow(e, c.text(1), c.text(2), c.text(3), c.text(4), movedKeys);
            moved.push_back(static_cast<EntryNo>(entries_.size() - 1));
        });
    }
    if (!few) std::erase_if(order_, [&](EntryNo e) { return e < leaving.size() && leaving[e]; });
    placeInOrder(moved, movedKeys);
    placeNewRows(joined, std::move(fresh));
    compactIfWasteful();
}

// A few rows read again go to their places one by one. Many are sorted among themselves by their
// whole keys, and each finds its place in the list by a search on threads, where the listed
// entries' whole keys are made only for those that share the first bytes with it; the list is
// then joined in one pass, so a large change costs the work on its own rows and one pass over
// the others.
void AddressIndex::placeInOrder(const std::vector<EntryNo>& moved, const KeySet& keys) {
    if (moved.size() <= 64) {
        for (EntryNo e : moved)
            order_.insert(std::upper_bound(order_.begin(), order_.end(), e, KeysMadeOnDemand(*this)), e);
        return;
    }
    std::vector<std::uint32_t> byKey(moved.size());
    for (std::uint32_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
    sortInParts(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Entry& x = entries_[moved[a]];
        const Entry& y = entries_[moved[b]];
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        return keyLess(x, keys.key(a), keys.length(a), y, keys.key(b), keys.length(b));
    });
    std::vector<size_t> places(byKey.size());
    const size_t parts = partsFor(byKey.size(), 2048);
    inParts(byKey.size(), parts, [&](size_t, size_t from, size_t to) {
        KeysMadeOnDemand listed(*this, parts == 1 ? *collation_ : threadCollation());
        size_t low = 0;  // the rows come in key order, so each is placed at or after the one before
        for (size_t i = from; i < to; ++i) {
            const std::uint32_t m = byKey[i];
            places[i] = low = placeAmong(listed, low, entries_[moved[m]], keys.key(m), keys.length(m));
        }
    });
    std::vector<EntryNo> rows(byKey.size());
    for (size_t i = 0; i < byKey.size(); ++i) rows[i] = moved[byKey[i]];
    insertAtPlaces(rows, places);
}

// The new rows of a read in parts, already in key order (fresh); where the list is empty, they are
// the list. Otherwise each thread takes a share of them and reads their keys from the parts'
// sorted runs in order (each run's keys come up in the run's order), so no key is made twice.
void AddressIndex::placeNewRows(const Joined& joined, std::vector<EntryNo> fresh) {
    if (fresh.empty()) return;
    if (order_.empty()) {
        order_ = std::move(fresh);
        return;
    }
    const auto runOf = [&](EntryNo e) { return (e - joined.first) / joined.rowsPerPart; };
    const size_t parts = partsFor(fresh.size(), 2048);
    // startsIn[p][r]: how many keys of run r come before part p's share.
    std::vector<std::vector<size_t>> startsIn(parts, std::vector<size_t>(joined.runs.size(), 0));
    {
        std::vector<size_t> counted(joined.runs.size(), 0);
        size_t part = 0;
        for (size_t i = 0; i < fresh.size(); ++i) {
            while (part < parts && i == fresh.size() * part / parts) startsIn[part++] = counted;
            ++counted[runOf(fresh[i])];
        }
    }
    std::vector<size_t> places(fresh.size());
    inParts(fresh.size(), parts, [&](size_t part, size_t from, size_t to) {
        KeysMadeOnDemand listed(*this, parts == 1 ? *collation_ : threadCollation());
        std::vector<PackedRun::Reader> readers;
        readers.reserve(joined.runs.size());
        for (size_t r = 0; r < joined.runs.size(); ++r) readers.emplace_back(joined.runs[r], startsIn[part][r]);
        size_t low = 0;
        for (size_t i = from; i < to; ++i) {
            PackedRun::Reader& keys = readers[runOf(fresh[i])];
            places[i] = low = placeAmong(listed, low, entries_[fresh[i]], keys.key(), keys.length());
            keys.next();
        }
    });
    insertAtPlaces(fresh, places);
}

// Where in the list from low on an entry x of the whole key given goes: after every listed entry
// that does not sort after it.
size_t AddressIndex::placeAmong(KeysMadeOnDemand& listed, size_t low, const Entry& x, const std::uint8_t* key,
                                std::uint32_t length) const {
    const auto goesBefore = [&](const Entry&, EntryNo o) {
        const Entry& y = entries_[o];
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        const std::vector<std::uint8_t>& yKey = listed.keyOf(o);
        return keyLess(x, key, length, y, yKey.data(), static_cast<std::uint32_t>(yKey.size()));
    };
    return static_cast<size_t>(
        std::upper_bound(order_.begin() + static_cast<std::ptrdiff_t>(low), order_.end(), x, goesBefore) -
        order_.begin());
}

// The list with rows[i] put in at places[i] (ascending), in one pass over it.
void AddressIndex::insertAtPlaces(const std::vector<EntryNo>& rows, const std::vector<size_t>& places) {
    std::vector<EntryNo> joined;
    joined.reserve(order_.size() + rows.size());
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        joined.insert(joined.end(), order_.begin() + static_cast<std::ptrdiff_t>(at),
                      order_.begin() + static_cast<std::ptrdiff_t>(places[i]));
        at = places[i];
        joined.push_back(rows[i]);
    }
    joined.insert(joined.end(), order_.begin() + static_cast<std::ptrdiff_t>(at), order_.end());
    order_ = std::move(joined);
}

// Texts of rows written again stay behind in the arenas; once they are the larger part, the live
// ones are copied out and the entries numbered anew.
void AddressIndex::compactIfWasteful() {
    if (wastedTexts_ < 4096 || wastedTexts_ * 2 < texts_.size()) return;
    Arena<Entry> entries;
    Arena<char16_t> texts, folds;
    std::vector<EntryNo> renumbered(entries_.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& old = entries_[i];
        if (!old.live) continue;
        Entry e = old;
        const std::uint32_t textLength = old.nameLength + old.addressLength + old.readingLength + old.setLength;
        e.text = arenaOffset(texts);
        texts.append(texts_.begin() + old.text, texts_.begin() + old.text + textLength);
        if (old.fold != kOwnForms) {
            e.fold = arenaOffset(folds);
            folds.append(folds_.begin() + old.fold, folds_.begin() + old.fold + 2 + foldLength(old.fold));
        }
        renumbered[i] = static_cast<EntryNo>(entries.size());
        entries.push_back(e);
    }
    for (EntryNo& e : order_) e = renumbered[e];
    entries_ = std::move(entries);
    texts_ = std::move(texts);
    folds_ = std::move(folds);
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
        const auto holds = [&](QStringView fields) {
            return fields.contains(text) || (!kana.isEmpty() && fields.contains(kana));
        };
        // The search text never holds the separator, so the fields are searched apart or joined alike.
        if (entries_[e].fold == kOwnForms) return holds(name(e)) || holds(address(e)) || holds(reading(e));
        return holds(folded(e));
    });
}

// The view is made again only after the addresses changed; until then it is handed out as it was.
std::vector<EntryNo> AddressIndex::duplicates() const {
    if (!duplicates_) duplicates_ = findDuplicates();
    return *duplicates_;
}

std::vector<EntryNo> AddressIndex::findDuplicates() const {
    // Equal addresses are found by their hash first; only addresses sharing one are compared. Each
    // part of the entries files its hashes by their top bits, and each bucket is then searched for
    // shared hashes on its own, so no pass sorts all the entries.
    struct Hashed {
        size_t hash;
        EntryNo e;
    };
    constexpr size_t kBucketBits = 8;
    constexpr size_t kBuckets = size_t{1} << kBucketBits;
    const size_t parts = partsFor(entries_.size());
    std::vector<std::vector<std::vector<Hashed>>> filed(parts, std::vector<std::vector<Hashed>>(kBuckets));
    inParts(entries_.size(), parts, [&](size_t part, size_t from, size_t to) {
        std::vector<std::vector<Hashed>>& buckets = filed[part];
        for (auto& bucket : buckets) bucket.reserve((to - from) / kBuckets * 2);
        for (size_t i = from; i < to; ++i) {
            // Addresses left empty are no duplicates of each other.
            if (!entries_[i].live || isBlank(foldedAddress(static_cast<EntryNo>(i)))) continue;
            const size_t hash = qHash(foldedAddress(static_cast<EntryNo>(i)));
            buckets[hash >> (sizeof(size_t) * 8 - kBucketBits)].push_back({hash, static_cast<EntryNo>(i)});
        }
    });
    std::vector<std::vector<EntryNo>> shared(kBuckets);
    inParts(kBuckets, std::min(parts, kBuckets), [&](size_t, size_t from, size_t to) {
        std::vector<Hashed> bucket;
        for (size_t b = from; b < to; ++b) {
            bucket.clear();
            for (size_t part = 0; part < parts; ++part)
                bucket.insert(bucket.end(), filed[part][b].begin(), filed[part][b].end());
            std::sort(bucket.begin(), bucket.end(), [](const Hashed& x, const Hashed& y) { return x.hash < y.hash; });
            for (size_t i = 0; i < bucket.size();) {
                size_t j = i + 1;
                while (j < bucket.size() && bucket[j].hash == bucket[i].hash) ++j;
                if (j - i > 1)
                    for (size_t k = i; k < j; ++k) shared[b].push_back(bucket[k].e);
                i = j;
            }
        }
    });
    std::vector<EntryNo> candidates;
    for (const std::vector<EntryNo>& found : shared) candidates.insert(candidates.end(), found.begin(), found.end());
    std::vector<EntryNo> rank(entries_.size(), 0);
    inParts(order_.size(), partsFor(order_.size()), [&](size_t, size_t from, size_t to) {
        for (size_t r = from; r < to; ++r) rank[order_[r]] = static_cast<EntryNo>(r);
    });
    // Comparing texts is the costly part here, so even a few thousand are sorted on threads.
    sortInParts(
        candidates.begin(), candidates.end(),
        [&](EntryNo a, EntryNo b) {
            const int c = foldedAddress(a).compare(foldedAddress(b));
            return c != 0 ? c < 0 : rank[a] < rank[b];
        },
        2048);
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
