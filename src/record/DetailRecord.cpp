#include "record/DetailRecord.h"

#include "store/Blank.h"
#include "store/Database.h"
#include "store/Like.h"
#include "store/NewRow.h"
#include "store/Transaction.h"

namespace record {
namespace {

// The nine detail columns in box order, then the household flag and the ID.
const QString kSelectLinkedRow = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, 配偶者フラグ, ID "
    "FROM 名簿 WHERE ID = ?");
const QString kSelectReferencingRow = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, 配偶者フラグ, ID "
    "FROM 名簿 WHERE メール = ?1 OR 携帯メール = ?1");
constexpr int kFlagColumn = kDetailCount;
constexpr int kIdColumn = kDetailCount + 1;

const QString kSetAddressLink = QStringLiteral("UPDATE メール SET 予備１ = ? WHERE ID = ?");
const QString kSelectReferenceColumns = QStringLiteral("SELECT メール, 携帯メール FROM 名簿 WHERE ID = ?");
const QString kClearMailReference = QStringLiteral("UPDATE 名簿 SET メール = ? WHERE ID = ?");
const QString kClearMobileMailReference = QStringLiteral("UPDATE 名簿 SET 携帯メール = ? WHERE ID = ?");
const QString kInsertRosterRow = QStringLiteral(
    "INSERT INTO 名簿 (姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kWriteRosterRow = QStringLiteral(
    "UPDATE 名簿 SET 姓 = ?, 名 = ?, 携帯電話 = ?, サークルネーム = ?, 郵便番号 = ?, ＴＥＬ = ?, ＦＡＸ = ?, "
    "住所１ = ?, 住所２ = ? WHERE ID = ?");
// The same pattern for every column; the ID only keeps readings that tie in a stable order.
const QString kSearchRoster = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, 郵便番号, 住所１, 住所２, ＴＥＬ, ＦＡＸ, サークルネーム, ID FROM 名簿 "
    "WHERE 姓 LIKE ?1 ESCAPE '\\' OR 名 LIKE ?1 ESCAPE '\\' OR 携帯電話 LIKE ?1 ESCAPE '\\' "
    "OR サークルネーム LIKE ?1 ESCAPE '\\' OR 郵便番号 LIKE ?1 ESCAPE '\\' OR 住所１ LIKE ?1 ESCAPE '\\' "
    "OR 住所２ LIKE ?1 ESCAPE '\\' OR ＴＥＬ LIKE ?1 ESCAPE '\\' OR ＦＡＸ LIKE ?1 ESCAPE '\\' "
    "ORDER BY ふりがな, ID");

DetailFields fieldsOf(const store::Row& row) {
    DetailFields f;
    for (int i = 0; i < kDetailCount; ++i) f[static_cast<size_t>(i)] = store::fieldText(row[static_cast<size_t>(i)]);
    return f;
}

void setAddressLink(store::Database& db, const QString& addressId, const QString& link) {
    db.execute(kSetAddressLink, {link, addressId});
}

// The roster row names the address in メール or in 携帯メール; the one that holds it is blanked.
void clearReference(store::Database& db, const QString& rosterId, const QString& addressId) {
    const store::Row row = db.queryFirst(kSelectReferenceColumns, {rosterId});
    if (row.empty()) return;  // the row is gone, so nothing names the address any more
    const QString& sql = row[0].toText() == addressId ? kClearMailReference : kClearMobileMailReference;
    db.execute(sql, {store::kBlank, rosterId});
}

}  // namespace

std::optional<LoadedDetail> loadDetail(store::Database& db, std::int64_t addressId, const QString& rosterLink) {
    LoadedDetail d;
    if (!rosterLink.isEmpty()) {
        const store::Row row = db.queryFirst(kSelectLinkedRow, {rosterLink});
        if (row.empty()) return std::nullopt;
        d.fields = fieldsOf(row);
        d.link.linked = row[kIdColumn].toText();
        return d;
    }
    const store::Row row = db.queryFirst(kSelectReferencingRow, {QString::number(addressId)});
    if (row.empty()) return std::nullopt;
    d.fields = fieldsOf(row);
    d.link.referencing = row[kIdColumn].toText();
    d.householdLocked = row[kFlagColumn].toBool();
    return d;
}

bool detailsPresent(const DetailFields& fields) {
    for (const QString& f : fields)
        if (!f.isEmpty()) return true;
    return false;
}

DetailFields withBlankMarkers(const DetailFields& fields) {
    if (!detailsPresent(fields)) return fields;
    DetailFields out;
    for (int i = 0; i < kDetailCount; ++i) out[static_cast<size_t>(i)] = store::orBlank(fields[static_cast<size_t>(i)]);
    return out;
}

DetailSave detailSaveAction(const DetailLink& link, bool present) {
    if (!link.linked.isEmpty()) return present ? DetailSave::WriteLinked : DetailSave::Unlink;
    if (!link.referencing.isEmpty()) return present ? DetailSave::WriteReferencing : DetailSave::ClearReference;
    return present ? DetailSave::CreateLinked : DetailSave::Nothing;
}

void saveDetail(store::Database& db, const DetailLink& link, const QString& savedAddressId,
                const DetailFields& fields) {
    const DetailSave action = detailSaveAction(link, detailsPresent(fields));
    if (action == DetailSave::Nothing) return;
    store::Transaction tx(db);
    switch (action) {
        case DetailSave::Unlink:
            setAddressLink(db, savedAddressId, store::kBlank);
            break;
        case DetailSave::WriteLinked:
            writeRosterRecord(db, link.linked, fields);
            setAddressLink(db, savedAddressId, link.linked);
            break;
        case DetailSave::ClearReference:
            clearReference(db, link.referencing, savedAddressId);
            break;
        case DetailSave::WriteReferencing:
            writeRosterRecord(db, link.referencing, fields);
            break;
        case DetailSave::CreateLinked:
            setAddressLink(db, savedAddressId, insertRosterRecord(db, fields));
            break;
        case DetailSave::Nothing:
            break;
    }
    tx.commit();
}

void writeRosterRecord(store::Database& db, const QString& rosterId, const DetailFields& f) {
    db.execute(kWriteRosterRow, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], rosterId});
}

QString insertRosterRecord(store::Database& db, const DetailFields& f) {
    return QString::number(store::insertWithNewId(db, store::IdTable::Roster, kInsertRosterRow,
                                                  {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]}));
}

store::Rows searchRoster(store::Database& db, const QString& text) {
    return db.query(kSearchRoster, {store::likeContains(text)});
}

}  // namespace record
