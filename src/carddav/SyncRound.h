#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

#include "carddav/DavClient.h"
#include "carddav/LocalState.h"

namespace carddav {

class DavClient;

/// What one round of a sync did on the server and leaves to be written locally.
struct RoundResult {
    QList<LocalChange> changes;
    QString book;            // the address book's URL
    QString token;           // its sync token as of the round's reading (empty when it offers none)
    int sent = 0;            // addresses put on the server
    int received = 0;        // addresses taken from the server
    int deletedThere = 0;    // deleted on the server because they were deleted here
    int deletedHere = 0;     // deleted here because they were deleted on the server
    int conflicts = 0;       // changed on both sides: the server's kept, ours copied
    bool again = false;      // new local addresses (conflict copies, restored ones) go up in another round
    int paired = 0;          // addresses found on both sides by their texts and paired, not sent again
    bool rechecked = false;  // a copied data file: every pairing was checked by content
    /// Deletions on the server that this round did not make because they were too many to make
    /// without asking (see RoundOptions::deleteOnServerInBulk): the addresses deleted here.
    QList<std::int64_t> heldServerDeletions;
    /// Cards the server listed but could not serve or that hold no vCard we can read: skipped this
    /// time, named in the result, tried again at the next sync.
    QStringList skipped;
    /// Hrefs outside the address book that the server named: ignored.
    QStringList outside;
    /// The address books the server's URL leads to when there are several and none is chosen yet:
    /// the round did nothing, the user picks one.
    QList<FoundBook> choices;
};

/// What a round may do without asking.
struct RoundOptions {
    /// Deletes on the server even when more than kBulkDeletion addresses and more than a third of
    /// the synced ones were deleted here (the user said yes to it).
    bool deleteOnServerInBulk = false;
};

/// More deletions than this at once, and more than a third, are asked about first.
inline constexpr int kBulkDeletion = 10;
/// Whether deleting count of total addresses is a deletion in bulk, which the user is asked about.
inline bool isBulkDeletion(qsizetype count, qsizetype total) {
    return count > kBulkDeletion && count * 3 > total;
}

/// One round: reads what changed on the server since the last sync, makes the server's writes
/// (each PUT and DELETE conditional on the version last seen) and returns the local writes, which
/// the caller applies in one transaction. Reads nothing local but the snapshot and writes nothing
/// local, so it runs in a worker thread. Throws DavError at the first failed request; what was
/// written on the server by then is found again by the next sync, which finishes the work:
/// an address whose texts already agree on both sides is only recorded, never copied.
/// progress, when given, hears after each vCard read or written how many have been (called in the
/// round's own thread).
/// recorded, when given, hears each PUT and DELETE as soon as the server has answered it, as the
/// Record change that keeps what it did (also in the round's changes), so that the caller writes it
/// at once: a round that fails or is killed later leaves no work of its own that the next sync
/// takes for a change on the server (called in the round's own thread).
using RoundProgress = std::function<void(int received, int written)>;
using RoundRecorder = std::function<void(const LocalChange& change, const QString& book)>;
RoundResult runRound(DavClient& client, const QUrl& configured, const LocalSnapshot& local,
                     const RoundProgress& progress = {}, const RoundRecorder& recorded = {},
                     const RoundOptions& options = {});

}  // namespace carddav
