#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "book/Statement.h"
#include "store/Value.h"

namespace store {
class Cursor;
class Database;
}  // namespace store

namespace book {

// The addresses (table メール): ID, 名前, アドレス, ふりがな, キー (the folder set) and 予備１ (the
// link to a detail record). The writes here turn empty texts into the blank marker.

/// The texts of one address as they are written: 名前, アドレス, ふりがな, キー.
struct AddressFields {
    QString name;
    QString address;
    QString reading;
    QString folderSet;
};

/// The same four texts in the form the file stores them (store::storedText), made ahead.
struct StoredAddressFields {
    store::StoredText name;
    store::StoredText address;
    store::StoredText reading;
    store::StoredText folderSet;
};

/// The table's name, for the row-change hooks that follow it.
inline const QString kAddressTable = QStringLiteral("メール");

/// Hands ID, 名前, アドレス, ふりがな, キー of every address to fn, in no particular order.
void forEachAddress(store::Database& db, const std::function<void(const store::Cursor&)>& fn);
/// The same in ID order.
void forEachAddressInIdOrder(store::Database& db, const std::function<void(const store::Cursor&)>& fn);
/// The same for the addresses whose ID is above id, in ID order.
void forEachAddressAfter(store::Database& db, std::int64_t id, const std::function<void(const store::Cursor&)>& fn);
/// ID, 名前, アドレス, ふりがな, キー of the address; an empty row when there is none.
store::Row addressRow(store::Database& db, std::int64_t id);
/// ID, 名前, アドレス, ふりがな, キー, 予備１ of the address with this ID (as text); empty when none.
store::Row addressWithRosterLink(store::Database& db, const QString& id);
/// 名前, アドレス, ふりがな, キー of the address; an empty row when there is none.
store::Row addressTexts(store::Database& db, std::int64_t id);
/// Whether the table holds any address.
bool anyAddressExists(store::Database& db);

/// Writes name, address, reading and folder set into the address row.
void updateAddress(store::Database& db, std::int64_t id, const AddressFields& fields);
/// Inserts a new address (予備１ stays null) and returns its ID. Throws store::IdsExhausted,
/// writing nothing, when the IDs are used up.
std::int64_t addAddress(store::Database& db, const AddressFields& fields);
/// The same without looking at the IDs first, for the bulk writes of an import or a sync round:
/// when the IDs are used up, SQLite refuses the row itself.
std::int64_t insertAddress(store::Database& db, const AddressFields& fields);
/// Inserts the addresses in the order given, as insertAddress does one by one, and returns the ID
/// of the first (0 for none). Called inside a transaction, so no other connection writes between
/// its statements, the others have the IDs after it one by one. Several rows go in each statement.
/// links, when given, holds each row's 予備１ (its link to a detail record; empty for none).
std::int64_t insertAddresses(store::Database& db, const std::vector<AddressFields>& rows,
                             const std::vector<QString>& links = {});
std::int64_t insertAddresses(store::Database& db, const std::vector<StoredAddressFields>& rows,
                             const std::vector<QString>& links = {});
/// Deletes the address row and nothing else.
void deleteAddress(store::Database& db, std::int64_t id);

/// ID and キー of every address whose folder set may hold path: it begins with path or holds "/"
/// and path, compared without the case of Latin letters.
store::Rows addressesNamingFolder(store::Database& db, const QString& path);
/// Replaces the folder set of the address.
void setFolderSet(store::Database& db, const store::Value& id, const QString& folderSet);

/// 名前, アドレス, ふりがな, キー of every address in ID order, as a CSV export writes them.
store::Rows addressesForExport(store::Database& db);
/// ID, 名前, アドレス, ふりがな, キー, 予備１ of every address in ID order, as a vCard export reads them.
store::Rows addressesForCards(store::Database& db);

// The address list's statements. Each row holds ID, 名前, アドレス, ふりがな, キー; every list but
// the duplicates leaves out the addresses in the selection, and lists each address once.

/// Every address, in list order.
Statement listOfAll();
/// The addresses whose name, address or reading contains search (matched literally).
Statement listMatching(const QString& search);
/// The addresses whose folder set holds a space: the ones filed in no folder.
Statement listUngrouped();
/// The addresses filed in the folder path: their set holds it first or after a "/".
Statement listInFolder(const QString& folderPath);
/// Every address, selected or not, whose e-mail address occurs more than once, by address.
Statement listDuplicates();

}  // namespace book
