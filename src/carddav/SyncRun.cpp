/*
 * Puts the end of a sync into words: a failed request or the summed counts become a Japanese
 * sentence for the user. Counts of single rounds are added up before the summary is made from
 * them, and the outcome that carries the text is stored last. Only that storing touches the
 * database.
 */
#include "carddav/SyncRun.h"

#include <QDateTime>

#include "book/SyncState.h"
#include "carddav/DavError.h"
#include "carddav/LocalState.h"
#include "store/Error.h"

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
    // Reached only by a kind without a case above; the bare detail is then the message.
    return e.detail();
}

// The bracket opened in the first text is closed only in the return, so the optional parts land
// inside it: one conflict adds 、競合 1 件 before the closing bracket.
QString summaryOf(const RoundResult& t) {
    QString text = QStringLiteral("同期しました（送信 %1 件、受信 %2 件、サーバーで削除 %3 件、こちらで削除 %4 件")
                       .arg(t.sent)
                       .arg(t.received)
                       .arg(t.deletedThere)
                       .arg(t.deletedHere);
    if (t.conflicts > 0) text += QStringLiteral("、競合 %1 件").arg(t.conflicts);
    if (t.paired > 0) text += QStringLiteral("、両方にあった %1 件を対応付け").arg(t.paired);
    return text + QStringLiteral("）。");
}

void addCounts(RoundResult& totals, const RoundResult& r) {
    totals.sent += r.sent;
    totals.received += r.received;
    totals.deletedThere += r.deletedThere;
    totals.deletedHere += r.deletedHere;
    totals.conflicts += r.conflicts;
    totals.paired += r.paired;
    // A flag, not a count: once one round has set it, it stays set.
    totals.rechecked = totals.rechecked || r.rechecked;
}

// Does not look at outcome.ok, so a failed sync replaces the last time and result too.
void recordOutcome(store::Database& db, const SyncOutcome& outcome) {
    book::setSyncValue(db, book::kSyncLastTime, QDateTime::currentDateTime().toString(Qt::ISODate));
    book::setSyncValue(db, book::kSyncLastResult, outcome.message);
}

}  // namespace carddav
