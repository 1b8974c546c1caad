/*
 * Stores the sync's memory in two tables: 同期アドレス has the per-address items, and 同期情報 has named
 * values together with the notes of pending sends. The notes share the second table by carrying a
 * prefix in their code, so they are found and cleared by that prefix without touching the other
 * values. No function here opens a transaction.
 */
#include "book/SyncState.h"

#include "store/Database.h"

namespace book {
namespace {

const QString kSelectItems = QStringLiteral("SELECT ID, href, ETag, UID, 内容 FROM 同期アドレス");
const QString kSaveItem =
    QStringLiteral("INSERT OR REPLACE INTO 同期アドレス (ID,href,ETag,UID,内容) VALUES(?,?,?,?,?)");
const QString kIsSynced = QStringLiteral("SELECT 1 FROM 同期アドレス WHERE ID = ?");
const QString kForgetItem = QStringLiteral("DELETE FROM 同期アドレス WHERE ID = ?");
const QString kForgetHref = QStringLiteral("DELETE FROM 同期アドレス WHERE href = ?");
const QString kForgetAllItems = QStringLiteral("DELETE FROM 同期アドレス");
// The notes of pending sends are rows of 同期情報 whose code is the prefix and the address's ID.
const QString kPendingPrefix = QStringLiteral("送信中:");
// The 4 is the length of kPendingPrefix in characters, which is how SQLite's substr counts text; a
// longer or shorter prefix needs a new number here and in kForgetPending.
const QString kPendingRows = QStringLiteral("SELECT コード, 値 FROM 同期情報 WHERE substr(コード, 1, 4) = ?");
const QString kForgetPending = QStringLiteral("DELETE FROM 同期情報 WHERE substr(コード, 1, 4) = ?");
const QString kFiles = QStringLiteral("PRAGMA database_list");
const QString kGetValue = QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = ?");
const QString kSetValue = QStringLiteral("INSERT OR REPLACE INTO 同期情報 (コード,値) VALUES(?,?)");

}  // namespace

QString syncValue(store::Database& db, const QString& code) {
    const store::Row row = db.queryFirst(kGetValue, {code});
    // A missing row and a stored empty text look the same to the caller.
    return row.empty() ? QString() : row[0].toText();
}

void setSyncValue(store::Database& db, const QString& code, const QString& value) {
    db.execute(kSetValue, {code, value});
}

QList<SyncedItem> syncedItems(store::Database& db) {
    QList<SyncedItem> items;
    for (const store::Row& r : db.query(kSelectItems))
        items << SyncedItem{r[0].toInt(), r[1].toText(), r[2].toText(), r[3].toText(), r[4].toText()};
    return items;
}

void saveSyncedItem(store::Database& db, const SyncedItem& item) {
    // REPLACE by itself would not cover an href that changes address: if ID 5 holds a.vcf and the
    // item is ID 12 with a.vcf, this drops the row of 5 before 12 is written.
    db.execute(kForgetHref, {item.href});
    db.execute(kSaveItem, {item.id, item.href, item.etag, item.uid, item.digest});
}

bool isSyncedAddress(store::Database& db, std::int64_t id) {
    return !db.queryFirst(kIsSynced, {id}).empty();
}

void forgetSyncedItem(store::Database& db, std::int64_t id) {
    db.execute(kForgetItem, {id});
}

// The values in 同期情報, such as the token, and the pending notes stay; they are cleared separately.
void forgetAllSyncedItems(store::Database& db) {
    db.execute(kForgetAllItems);
}

void notePendingSend(store::Database& db, std::int64_t id, const QString& digest) {
    // Address 42 gets the code "送信中:42", and a second note for it replaces the first digest.
    db.execute(kSetValue, {kPendingPrefix + QString::number(id), digest});
}

QHash<std::int64_t, QString> pendingSends(store::Database& db) {
    QHash<std::int64_t, QString> notes;
    for (const store::Row& r : db.query(kPendingRows, {kPendingPrefix}))
        notes.insert(r[0].toText().mid(kPendingPrefix.size()).toLongLong(), r[1].toText());
    return notes;
}

void forgetPendingSends(store::Database& db) {
    db.execute(kForgetPending, {kPendingPrefix});
}

QString dataFilePath(store::Database& db) {
    // SQLite lists each open database as number, name and file; attached ones appear too, so the
    // row is picked by its name.
    for (const store::Row& r : db.query(kFiles))
        if (r[1].toText() == QStringLiteral("main")) return r[2].toText();
    return {};
}

}  // namespace book
