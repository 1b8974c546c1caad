/*
 * Reads and writes the rows of the メール table and builds the statements that list them. Readers and
 * writers run fixed SQL at once on the database passed in, while the list functions only put
 * together SQL text and its parameters for the caller to run. Parameters are bound by position, so
 * the texts of an address go in as name, address, reading, folder set everywhere. Batches go
 * through one template that serves both kinds of field struct.
 */
#include "book/Addresses.h"

#include "store/Blank.h"
#include "store/Database.h"
#include "store/Like.h"
#include "store/NewRow.h"

namespace book {
namespace {

// kListBase and kSelectDuplicates return these five columns in the same order; code that reads
// them by position needs any change made in all of them.
const QString kSelectAddresses = QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM メール");
const QString kSelectAddressesInIdOrder =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM メール ORDER BY ID");
// The comparison is strict: the row with the given ID itself is not returned.
const QString kSelectAddressesAfter =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM メール WHERE ID > ? ORDER BY ID");
const QString kSelectAddress = QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM メール WHERE ID = ?");
const QString kSelectAddressWithRosterLink =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール WHERE ID = ?");
const QString kSelectAddressTexts = QStringLiteral("SELECT 名前, アドレス, ふりがな, キー FROM メール WHERE ID = ?");
// One row answers the question; reading them all took seconds on a large file.
const QString kSelectAnyAddress = QStringLiteral("SELECT 1 FROM メール LIMIT 1 ;");
const QString kUpdateAddress =
    QStringLiteral("UPDATE メール SET 名前 = ?, アドレス = ?, ふりがな = ?, キー = ? WHERE ID = ?");
const QString kInsertAddress = QStringLiteral("INSERT INTO メール (名前, アドレス, ふりがな, キー) VALUES(?, ?, ?, ?)");
// Rows in one INSERT of a batch: 4 parameters each, well below SQLite's limit of 999.
constexpr size_t kRowsPerInsert = 32;
const QString kInsertAddresses = insertOfRows(kInsertAddress, kRowsPerInsert);
const QString kInsertLinkedAddress =
    QStringLiteral("INSERT INTO メール (名前, アドレス, ふりがな, キー, 予備１) VALUES(?, ?, ?, ?, ?)");
// With 予備１ a row takes five parameters, so a full batch binds 32 × 5 = 160.
const QString kInsertLinkedAddresses = insertOfRows(kInsertLinkedAddress, kRowsPerInsert);
const QString kDeleteAddress = QStringLiteral("DELETE FROM メール WHERE ID = ?");
// The two patterns are for a path at the start of the folder set and for one after a slash further
// in.
const QString kSelectFolderSetsNaming =
    QStringLiteral("SELECT ID,キー FROM メール WHERE キー LIKE ? ESCAPE '\\' OR キー LIKE ? ESCAPE '\\'");
const QString kUpdateFolderSet = QStringLiteral("UPDATE メール SET キー = ? WHERE ID = ?");
const QString kSelectAddressesForExport =
    QStringLiteral("SELECT 名前,アドレス,ふりがな,キー FROM メール ORDER BY ID ;");
const QString kSelectAddressesForCards =
    QStringLiteral("SELECT ID,名前,アドレス,ふりがな,キー,予備１ FROM メール ORDER BY ID ;");

// Every address that has no selection row, each once. The ID at the end only makes the order of
// otherwise equal rows stable.
const QString kListBase = QStringLiteral(
    "SELECT メール.ID, メール.名前, メール.アドレス, メール.ふりがな, メール.キー FROM メール "
    "LEFT JOIN クローン ON メール.ID = クローン.ID2 WHERE クローン.ID2 IS NULL");
// Appended last: the conditions below begin with AND and must directly follow the WHERE of
// kListBase.
const QString kListOrder = QStringLiteral(" ORDER BY メール.ふりがな, メール.名前, メール.アドレス, メール.ID");
// The parentheses keep the three ORs under the AND; without them a match on アドレス or ふりがな would
// also bring in addresses that have a selection row.
const QString kSearchCondition = QStringLiteral(
    " AND (メール.名前 LIKE ? ESCAPE '\\' OR メール.アドレス LIKE ? ESCAPE '\\' OR メール.ふりがな LIKE ? ESCAPE "
    "'\\')");
// A folder set in no folder is the blank marker (a folder name may hold spaces itself).
const QString kUngroupedCondition = QStringLiteral(" AND IFNULL(trim(メール.キー),'') = ''");
const QString kFolderCondition =
    QStringLiteral(" AND (メール.キー LIKE ? ESCAPE '\\' OR メール.キー LIKE ? ESCAPE '\\')");
// Blank addresses are left out of the grouping, or all rows without an address would count as
// duplicates of each other. There is no join with クローン here, so addresses with a selection row are
// listed too. Sorting by アドレス puts equal ones next to each other.
const QString kSelectDuplicates = QStringLiteral(
    "SELECT メール.ID, メール.名前, メール.アドレス, メール.ふりがな, メール.キー FROM メール "
    "WHERE メール.アドレス IN (SELECT アドレス FROM メール AS Tmp WHERE trim(アドレス) <> '' GROUP BY アドレス "
    "HAVING Count(*)>1) "
    "ORDER BY メール.アドレス, メール.ID ;");

// The four texts of an address, in the order the statements bind them, appended to params.
void appendTextParams(store::Params& params, const AddressFields& f) {
    for (const QString* text : {&f.name, &f.address, &f.reading, &f.folderSet})
        params.emplace_back(store::orBlank(*text));
}

store::Params textParams(const AddressFields& f) {
    store::Params params;
    // Four texts, and room for the ID that updateAddress() adds.
    params.reserve(5);
    appendTextParams(params, f);
    return params;
}

}  // namespace

// Without ORDER BY the rows come in no promised order; forEachAddressInIdOrder() is for callers
// that depend on it.
void forEachAddress(store::Database& db, const std::function<void(const store::Cursor&)>& fn) {
    db.forEach(kSelectAddresses, {}, fn);
}

void forEachAddressInIdOrder(store::Database& db, const std::function<void(const store::Cursor&)>& fn) {
    db.forEach(kSelectAddressesInIdOrder, {}, fn);
}

void forEachAddressAfter(store::Database& db, std::int64_t id, const std::function<void(const store::Cursor&)>& fn) {
    db.forEach(kSelectAddressesAfter, {id}, fn);
}

store::Row addressRow(store::Database& db, std::int64_t id) {
    return db.queryFirst(kSelectAddress, {id});
}

store::Row addressWithRosterLink(store::Database& db, const QString& id) {
    return db.queryFirst(kSelectAddressWithRosterLink, {id});
}

store::Row addressTexts(store::Database& db, std::int64_t id) {
    return db.queryFirst(kSelectAddressTexts, {id});
}

bool anyAddressExists(store::Database& db) {
    return !db.queryFirst(kSelectAnyAddress).empty();
}

void updateAddress(store::Database& db, std::int64_t id, const AddressFields& fields) {
    store::Params params = textParams(fields);
    // The ID goes last because the WHERE holds the last placeholder of kUpdateAddress.
    params.push_back(id);
    db.execute(kUpdateAddress, params);
}

std::int64_t addAddress(store::Database& db, const AddressFields& fields) {
    return store::insertWithNewId(db, store::IdTable::Mail, kInsertAddress, textParams(fields));
}

// The statement names no ID, so SQLite gives one and lastInsertId() reports it. It must be read
// before another insert on this connection; addAddress() leaves the numbering to
// store::insertWithNewId() instead.
std::int64_t insertAddress(store::Database& db, const AddressFields& fields) {
    db.execute(kInsertAddress, textParams(fields));
    return db.lastInsertId();
}

namespace {

// Stored texts are bound as they are, without the store::orBlank() step that the AddressFields
// overload applies. insertRowsOf() picks between the two by the type of its rows.
void appendTextParams(store::Params& params, const StoredAddressFields& f) {
    for (const store::StoredText* text : {&f.name, &f.address, &f.reading, &f.folderSet}) params.emplace_back(*text);
}

// Writes the rows in batches and returns the ID of the first, or 0 when there are none. links is
// either empty, which leaves 予備１ out of the statement, or holds one entry for each row, since
// links[i] is read without a check.
template <class Fields>
std::int64_t insertRowsOf(store::Database& db, const std::vector<Fields>& rows, const std::vector<QString>& links) {
    if (rows.empty()) return 0;
    const bool linked = !links.empty();
    // The batch statement and the single-row one must both match what the callback appends for a
    // row: five values when linked, otherwise four.
    insertRows(db, rows.size(), linked ? kInsertLinkedAddresses : kInsertAddresses, kRowsPerInsert,
               linked ? kInsertLinkedAddress : kInsertAddress, [&](size_t i, store::Params& params) {
                   appendTextParams(params, rows[i]);
                   // An empty link still appends a value, or the later parameters of the batch
                   // would move up by one place.
                   if (linked) params.push_back(links[i].isEmpty() ? store::Value() : store::Value(links[i]));
               });
    // Rows written in one transaction took the IDs after the highest one by one, so the last is known.
    return db.lastInsertId() - static_cast<std::int64_t>(rows.size() - 1);
}

}  // namespace

std::int64_t insertAddresses(store::Database& db, const std::vector<AddressFields>& rows,
                             const std::vector<QString>& links) {
    return insertRowsOf(db, rows, links);
}

std::int64_t insertAddresses(store::Database& db, const std::vector<StoredAddressFields>& rows,
                             const std::vector<QString>& links) {
    return insertRowsOf(db, rows, links);
}

void deleteAddress(store::Database& db, std::int64_t id) {
    db.execute(kDeleteAddress, {id});
}

store::Rows addressesNamingFolder(store::Database& db, const QString& path) {
    // No slash closes the path, so "A/B" also finds a folder set beginning with "A/BC"; a caller
    // that needs the exact folder has to check the rows.
    return db.query(kSelectFolderSetsNaming, {store::likeBegins(path), store::likeContains(u'/' + path)});
}

void setFolderSet(store::Database& db, const store::Value& id, const QString& folderSet) {
    // Bound as given, without store::orBlank(), unlike the folder set in updateAddress().
    db.execute(kUpdateFolderSet, {folderSet, id});
}

store::Rows addressesForExport(store::Database& db) {
    return db.query(kSelectAddressesForExport);
}

store::Rows addressesForCards(store::Database& db) {
    return db.query(kSelectAddressesForCards);
}

Statement listOfAll() {
    return {kListBase + kListOrder, {}};
}

Statement listMatching(const QString& search) {
    const QString pattern = store::likeContains(search);
    // One pattern for each of the three columns in kSearchCondition.
    return {kListBase + kSearchCondition + kListOrder, {pattern, pattern, pattern}};
}

Statement listUngrouped() {
    return {kListBase + kUngroupedCondition + kListOrder, {}};
}

Statement listInFolder(const QString& folderPath) {
    // The closing slash keeps out folders whose names merely begin alike: "A" matches "A/" and
    // "B/A/", but not "AB/". A folder set starting with "A/B/" matches as well, so subfolders are
    // included.
    return {kListBase + kFolderCondition + kListOrder,
            {store::likeBegins(folderPath + u'/'), store::likeContains(u'/' + folderPath + u'/')}};
}

Statement listDuplicates() {
    return {kSelectDuplicates, {}};
}

}  // namespace book
