#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

namespace store {
class Database;
}

namespace book {

// What the CardDAV sync keeps in the data file: a row of 同期アドレス for each address that is on
// the server, and the values of the sync itself in 同期情報, a value (値) for each code (コード).

/// The codes of 同期情報.
inline const QString kSyncBook = QStringLiteral("帳");              // the address book the state belongs to
inline const QString kSyncToken = QStringLiteral("トークン");       // its sync token as of the last sync
inline const QString kSyncServer = QStringLiteral("URL");           // the server's address
inline const QString kSyncUser = QStringLiteral("ユーザー");        // the user on the server
inline const QString kSyncAtStartAndExit = QStringLiteral("自動");  // "1" when the user ticked it
inline const QString kSyncLastTime = QStringLiteral("最終同期");    // when the last sync ended
inline const QString kSyncLastResult = QStringLiteral("結果");      // what it said
inline const QString kSyncFile = QStringLiteral("ファイル");        // which file on disk the state was last written in

/// The value of a code; empty when it has none.
QString syncValue(store::Database& db, const QString& code);
void setSyncValue(store::Database& db, const QString& code, const QString& value);

/// What the sync state says of one address that is on the server.
struct SyncedItem {
    std::int64_t id = 0;  // メール.ID
    QString href;
    QString etag;
    QString uid;
    QString digest;  // of the texts both sides last agreed on
};

/// Every row of the sync state.
QList<SyncedItem> syncedItems(store::Database& db);
/// Keeps the item, in place of any row of its address and any row of its href (an href moves to
/// another address when a copy is restored).
void saveSyncedItem(store::Database& db, const SyncedItem& item);
/// Whether the address is on the server (has a row of the sync state).
bool isSyncedAddress(store::Database& db, std::int64_t id);
/// Drops the row of the address.
void forgetSyncedItem(store::Database& db, std::int64_t id);
/// Drops every row of the sync state.
void forgetAllSyncedItems(store::Database& db);

/// What a PUT about to be sent to the server says of an address (the digest of its texts), noted
/// before the PUT so that a round whose answer never came still knows which version the server
/// may hold from us. Every note goes when a round has been applied.
void notePendingSend(store::Database& db, std::int64_t id, const QString& digest);
QHash<std::int64_t, QString> pendingSends(store::Database& db);
void forgetPendingSends(store::Database& db);

/// The path of the data file itself, where files of the sync go beside it; empty for a file
/// held only in memory.
QString dataFilePath(store::Database& db);

}  // namespace book
