#pragma once

#include <QString>
#include <QUrl>

#include "carddav/DavClient.h"
#include "carddav/SyncRound.h"

namespace store {
class Database;
}

namespace carddav {

class DavError;

struct Account {
    QUrl url;  // the address book, or the server to find it on
    Credentials credentials;
};

/// How a sync ended, in words for the user, with what it did and how many requests it took.
struct SyncOutcome {
    bool ok = false;
    QString message;
    RoundResult totals;  // the counts, summed over the rounds
    int requests = 0;
    QList<FoundBook> choices;  // several address books and none chosen: the user picks one
};

/// A whole sync that returns when it has ended: SyncJob's rounds, each applied in one transaction,
/// waited for here. For the tests and the measurements. A failure leaves every address as it was
/// and is told in message.
/// A deadline, when given, bounds the whole sync; a round cut by it writes nothing here.
SyncOutcome syncNow(store::Database& db, const Account& account, int timeoutMillis = 30000,
                    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

/// At most this many rounds: the second one sends what the first made locally (conflict copies).
inline constexpr int kMaxRounds = 3;

/// The user's words for a failed request.
QString messageFor(const DavError& e);
/// The user's words for a sync that worked.
QString summaryOf(const RoundResult& totals);
/// Adds one round's counts to the totals.
void addCounts(RoundResult& totals, const RoundResult& round);

/// Records the time and the result of a sync for the window to show.
void recordOutcome(store::Database& db, const SyncOutcome& outcome);

}  // namespace carddav
