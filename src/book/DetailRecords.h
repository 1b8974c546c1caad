#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "store/Value.h"

namespace store {
class Database;
}

namespace book {

// The detail records (table 名簿): a person's name, phone numbers, postal address and circle name,
// tied to an address either by the address's 予備１ (the record's ID) or by the record's メール or
// 携帯メール (the address's ID).

/// The nine detail columns in the editor's box order: 姓, 名, 携帯電話, サークルネーム, 郵便番号,
/// ＴＥＬ, ＦＡＸ, 住所１, 住所２.
inline constexpr int kDetailCount = 9;
using DetailFields = std::array<QString, kDetailCount>;

/// A detail row as linkedDetailRow and referencingDetailRow read it: the nine detail columns, then
/// 配偶者フラグ (the household flag) and ID.
inline constexpr int kDetailFlagColumn = kDetailCount;
inline constexpr int kDetailIdColumn = kDetailCount + 1;

/// The record with this ID (the address's 予備１); an empty row when there is none.
store::Row linkedDetailRow(store::Database& db, const QString& rosterId);
/// The first record whose メール or 携帯メール holds the address ID (as text); empty when none.
store::Row referencingDetailRow(store::Database& db, const QString& addressId);

/// Sets the address's 予備１, its link to a record.
void setAddressLink(store::Database& db, const QString& addressId, const QString& link);
/// The record names the address in メール or in 携帯メール; the one that holds it gets the blank
/// marker. Nothing happens when the record is gone.
void clearReference(store::Database& db, const QString& rosterId, const QString& addressId);
/// Writes the nine fields into the record with that ID.
void writeRosterRecord(store::Database& db, const QString& rosterId, const DetailFields& fields);
/// Makes a new record from the fields; returns its ID as text. Throws store::IdsExhausted,
/// writing nothing, when the IDs are used up.
QString insertRosterRecord(store::Database& db, const DetailFields& fields);

/// A record for addresses an import writes: the fields, the reading as its ふりがな, and the IDs (as
/// text) of the first two addresses in メール and 携帯メール (empty: the blank marker).
struct ImportedRecord {
    DetailFields fields;
    QString reading;
    QString mailId;
    QString mobileMailId;
};
/// The same with the texts in the form the file stores them (store::storedText), made ahead.
struct StoredImportedRecord {
    std::array<store::StoredText, kDetailCount> fields;
    store::StoredText reading;
    QString mailId;
    QString mobileMailId;
};
/// Writes the records in the order given and returns the ID of the first (0 for none). Called
/// inside a transaction, the others have the IDs after it one by one. Several rows go in each
/// statement. For the bulk writes of an import, without looking at the IDs first: when they are
/// used up, SQLite refuses the row itself.
std::int64_t insertImportedRecords(store::Database& db, const std::vector<ImportedRecord>& records);
std::int64_t insertImportedRecords(store::Database& db, const std::vector<StoredImportedRecord>& records);
/// The ID the next record will get, when no other connection writes before it.
std::int64_t nextRecordId(store::Database& db);

/// Columns of a roster search hit, in the order searchRoster reads them.
inline constexpr int kSearchColumnCount = 10;
inline constexpr int kSearchIdColumn = 9;
/// For each detail field, the search column it is filled from when a hit is picked.
inline constexpr std::array<int, kDetailCount> kPickColumns = {0, 1, 2, 8, 3, 6, 7, 4, 5};

/// Records in which any of the nine detail columns contains text (matched literally), ordered by
/// reading: 姓, 名, 携帯電話, 郵便番号, 住所１, 住所２, ＴＥＬ, ＦＡＸ, サークルネーム, ID.
store::Rows searchRoster(store::Database& db, const QString& text);

/// ID, 携帯電話, ＴＥＬ, ＦＡＸ, 郵便番号, 住所１, 住所２, メール, 携帯メール, 姓, 名, サークルネーム of
/// every record in ID order, as a vCard export reads them.
store::Rows recordsForCards(store::Database& db);

}  // namespace book
