#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

#include "carddav/LocalState.h"

namespace carddav {

class DavClient;

/// What one round of a sync did on the server and leaves to be written locally.
struct RoundResult {
    QList<LocalChange> changes;
    QString book;          // the address book's URL
    QString token;         // its sync token as of the round's reading (empty when it offers none)
    int sent = 0;          // addresses put on the server
    int received = 0;      // addresses taken from the server
    int deletedThere = 0;  // deleted on the server because they were deleted here
    int deletedHere = 0;   // deleted here because they were deleted on the server
    int conflicts = 0;     // changed on both sides: the server's kept, ours copied
    bool again = false;    // new local addresses (conflict copies, restored ones) go up in another round
};

/// One round: reads what changed on the server since the last sync, makes the server's writes
/// (each PUT and DELETE conditional on the version last seen) and returns the local writes, which
/// the caller applies in one transaction. Reads nothing local but the snapshot and writes nothing
/// local, so it runs in a worker thread. Throws DavError at the first failed request; what was
/// written on the server by then is found again by the next sync, which finishes the work:
/// an address whose texts already agree on both sides is only recorded, never copied.
/// progress, when given, hears after each vCard read or written how many have been (called in the
/// round's own thread).
using RoundProgress = std::function<void(int received, int written)>;
RoundResult runRound(DavClient& client, const QUrl& configured, const LocalSnapshot& local,
                     const RoundProgress& progress = {});

}  // namespace carddav
