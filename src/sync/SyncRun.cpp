/*
 * Runs one CardDAV sync to its end and turns the result, good or bad, into a single message for
 * the user. Each round works from a fresh snapshot of the database and stores what the server gave
 * before the next round begins. A DavError or store::Error ends the run and becomes the outcome's
 * message instead of reaching the caller. Saving the outcome is a separate step that callers take
 * once the sync has ended.
 */
#include "sync/SyncRun.h"

#include <QDateTime>

#include "book/SyncState.h"
#include "store/Error.h"
#include "sync/DavError.h"
#include "sync/LocalState.h"

namespace carddav {

QString messageFor(const DavError& e) {
    using Kind = DavError::Kind;
    switch (e.kind()) {
        case Kind::Network:
            return QStringLiteral("サーバーに接続できませんでした（%1）。").arg(e.detail());
        case Kind::Unauthorized:
            return QStringLiteral("ユーザー名またはパスワードが違います（HTTP 401）。");
        case Kind::PreconditionFailed:
            return QStringLiteral(
                "同期の途中でサーバーのアドレスがほかの場所から変更されました（HTTP 412）。"
                "もう一度同期してください。");
        case Kind::Refused:
            return QStringLiteral("サーバーが要求を受け付けませんでした（%1）。").arg(e.detail());
        case Kind::ServerError:
            return QStringLiteral("サーバーでエラーが起きました（HTTP %1）。").arg(e.status());
        case Kind::BadReply:
            return QStringLiteral("サーバーの応答を読めませんでした（%1）。").arg(e.detail());
        case Kind::Insecure:
            return QStringLiteral(
                       "「%1」は暗号化されていません。パスワードを守るため、https の URL を指定してください。")
                .arg(e.detail());
    }
    // Reached only by a value outside the enumerators; with no default above, a compiler can warn
    // when a new Kind has no text.
    return e.detail();
}

QString summaryOf(const RoundResult& t) {
    QString text = QStringLiteral("同期しました（送信 %1 件、受信 %2 件、サーバーで削除 %3 件、こちらで削除 %4 件")
                       .arg(t.sent)
                       .arg(t.received)
                       .arg(t.deletedThere)
                       .arg(t.deletedHere);
    // The bracket opened in the first text is still open here, so one conflict reads "…、競合 1 件）。"
    // and none leaves just the closing bracket.
    if (t.conflicts > 0) text += QStringLiteral("、競合 %1 件").arg(t.conflicts);
    return text + QStringLiteral("）。");
}

void addCounts(RoundResult& totals, const RoundResult& r) {
    totals.sent += r.sent;
    totals.received += r.received;
    totals.deletedThere += r.deletedThere;
    totals.deletedHere += r.deletedHere;
    totals.conflicts += r.conflicts;
}

namespace {

// Swallows store::Error because syncNow calls this inside a catch block, whose neighbouring
// handlers would not catch a second error.
void forgetToken(store::Database& db) {
    try {
        book::setSyncValue(db, book::kSyncToken, QString());
    } catch (const store::Error&) {
        // Without the token the next sync only costs more; with it, it finds the change all the same
        // once the server reports it.
    }
}

}  // namespace

SyncOutcome syncNow(store::Database& db, const Account& account, int timeoutMillis, QDeadlineTimer deadline) {
    SyncOutcome outcome;
    DavClient client(account.credentials, timeoutMillis);
    client.setDeadline(deadline);
    try {
        for (int round = 0; round < kMaxRounds; ++round) {
            const RoundResult r = runRound(client, account.url, readSnapshot(db));
            // Stored before it is counted, so the totals hold only applied rounds, and before the
            // next snapshot, which must include these changes.
            applyChanges(db, r.changes, r.book, r.token);
            addCounts(outcome.totals, r);
            if (!r.again) break;
        }
        outcome.ok = true;
        outcome.message = summaryOf(outcome.totals);
    } catch (const DavError& e) {
        outcome.message = messageFor(e);
        // The server holds a version this side has not seen although its token said nothing
        // changed: the next sync compares every ETag instead of trusting the token.
        if (e.kind() == DavError::Kind::PreconditionFailed) forgetToken(db);
    } catch (const store::Error& e) {
        outcome.message =
            QStringLiteral("データファイルに書き込めませんでした（%1）。").arg(QString::fromUtf8(e.what()));
    }
    outcome.requests = client.requestCount();
    return outcome;
}

// Failed outcomes are recorded too. SyncWindow::showLastSync parses this ISO text, so both must
// keep the same format.
void recordOutcome(store::Database& db, const SyncOutcome& outcome) {
    book::setSyncValue(db, book::kSyncLastTime, QDateTime::currentDateTime().toString(Qt::ISODate));
    book::setSyncValue(db, book::kSyncLastResult, outcome.message);
}

}  // namespace carddav
