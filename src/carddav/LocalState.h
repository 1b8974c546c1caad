#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

#include "book/SyncState.h"

namespace store {
class Database;
}

namespace carddav {

/// The texts of an address that travel to the server; empty where the row holds the blank marker
/// or null.
struct AddressData {
    QString name;
    QString address;
    QString reading;
    QString folderSet;
    bool operator==(const AddressData&) const = default;
};
/// A short fixed-length fingerprint of the texts, kept in the sync state to see a local change.
QString digestOf(const AddressData& data);

/// What the sync state says of one address that is on the server.
using book::SyncedItem;

/// 姓 and 名 of the detail record linked to an address, which N is written from.
struct NameParts {
    QString family;
    QString given;
};

/// The local side as a sync round starts: every address, the sync state and where it belongs.
struct LocalSnapshot {
    QMap<std::int64_t, AddressData> addresses;
    QList<SyncedItem> items;
    QString book;   // the address book the state belongs to; empty before the first sync
    QString token;  // its sync token as of the last sync; empty when none
    /// The data file is not the one the sync state was last written in (a copied data folder, a
    /// restored backup): its state may name server states it never saw, so this sync re-checks
    /// every pairing by content, trusting neither the token nor the ETags.
    bool copied = false;
    QString file;  // the data file's identity on disk, recorded with the next sync's writes
    QHash<std::int64_t, NameParts> detailNames;  // of the addresses linked to a detail record (by 予備１)
    QHash<std::int64_t, QString> pending;        // digests of PUTs sent by a round that never recorded them
};
LocalSnapshot readSnapshot(store::Database& db);

/// One local write that a sync round asks for. Every write of a round goes in one transaction,
/// with the sync state it records; an address the user changed while the round ran is left alone
/// (the next sync sees the change).
struct LocalChange {
    enum class Kind {
        Record,   // only the sync state: item saved, or forgotten when item is empty
        Update,   // the row of id takes data and item is saved, when the row still holds expected
        Insert,   // a new address with data; item (its id filled in) saved when given
        Remove,   // the row of id is deleted with its selection entries and its state, when it still holds expected
        Pending,  // a PUT of id with item's digest is about to go: noted until the next round is applied
    };
    Kind kind = Kind::Record;
    std::int64_t id = 0;
    AddressData expected;
    AddressData data;
    std::optional<SyncedItem> item;
};

/// How applying went: rows skipped because the user changed them meanwhile.
struct ApplyResult {
    int skipped = 0;
};

/// Writes the changes, the state and, when nothing was skipped or held back, the new sync token,
/// in one transaction. Throws store::Error; nothing is written then. holdToken keeps the old token
/// so that the server reports again what this round left for later (deletions not yet agreed to,
/// cards it could not read).
ApplyResult applyChanges(store::Database& db, const QList<LocalChange>& changes, const QString& book,
                         const QString& token, bool holdToken = false, const QString& file = {});

/// Writes one Record change (what a PUT or DELETE that the server has just answered leaves) in a
/// transaction of its own, so a round that fails or is killed later still knows it.
void recordAnswered(store::Database& db, const LocalChange& change, const QString& book);

// The settings of the sync kept in the data file (server, user, the start-up and exit flag, the
// last result) are book::syncValue's codes. The password is never kept there.

/// Keeps the server and user, in one transaction. Another server or user than before starts
/// afresh: the sync state of the old one is dropped (the addresses stay), so the first sync with
/// the new one sends every address and takes every one it has.
void saveAccount(store::Database& db, const QString& url, const QString& user);

}  // namespace carddav
