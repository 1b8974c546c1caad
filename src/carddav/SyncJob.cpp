#include "carddav/SyncJob.h"

#include <QMutexLocker>
#include <algorithm>

#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "store/Error.h"

namespace carddav {
namespace {

QString progressText(int round, int received, int written) {
    const QString head =
        round == 1 ? QStringLiteral("同期しています…") : QStringLiteral("同期しています（%1 回目）…").arg(round);
    return head + QStringLiteral(" 受信 %1 件、送信 %2 件").arg(received).arg(written);
}

// Without the token the next sync only costs more; with it, it finds the change all the same once
// the server reports it.
void forgetToken(store::Database& db) {
    try {
        book::setSyncValue(db, book::kSyncToken, QString());
    } catch (const store::Error&) {
        // the next sync then trusts the old token, which still reports the change
    }
}

// The job that is syncing now, if any: two syncs of one data file at once would each put up the
// same new addresses under their own UIDs.
QPointer<SyncJob>& currentJob() {
    static QPointer<SyncJob> current;
    return current;
}

}  // namespace

SyncOutcome syncNow(store::Database& db, const Account& account, int timeoutMillis, QDeadlineTimer deadline) {
    SyncJob job(db, account, nullptr, timeoutMillis, deadline);
    job.start();
    job.waitForEnd();
    return job.outcome();
}

SyncJob::SyncJob(store::Database& db, Account account, QObject* parent, int timeoutMillis, QDeadlineTimer deadline)
    : QObject(parent), db_(db), account_(std::move(account)), timeoutMillis_(timeoutMillis), deadline_(deadline) {}

SyncJob::~SyncJob() {
    if (worker_) {
        worker_->requestInterruption();
        worker_->wait();
        delete worker_;
    }
}

void SyncJob::start() {
    if (running_) return;
    // One sync at a time: a later one (the exit sync while the window's still runs) stops the
    // earlier where it is; what the server had answered is kept.
    if (SyncJob* earlier = currentJob(); earlier && earlier != this && earlier->running()) {
        earlier->cancel();
        earlier->waitForEnd();
    }
    currentJob() = this;
    running_ = true;
    round_ = 0;
    outcome_ = SyncOutcome{};
    options_ = RoundOptions{};
    cancelled_ = false;
    notes_.clear();
    startRound();
}

void SyncJob::cancel() {
    if (!running_) return;
    cancelled_ = true;
    if (worker_) worker_->requestInterruption();
}

void SyncJob::writeAnswered() {
    QList<QPair<LocalChange, QString>> taken;
    {
        const QMutexLocker lock(&answeredLock_);
        taken.swap(answered_);
    }
    try {
        for (const auto& [change, book] : taken) recordAnswered(db_, change, book);
    } catch (const store::Error&) {
        // the round's own transaction writes them again; failing that, the next sync pairs the
        // cards by their texts
    }
}

void SyncJob::startRound() {
    ++round_;
    Q_EMIT progress(progressText(round_, 0, 0));
    result_.reset();
    error_.reset();
    LocalSnapshot snapshot;
    try {
        snapshot = readSnapshot(db_);
    } catch (const store::Error& e) {
        finish(false, QStringLiteral("データファイルを読めませんでした（%1）。").arg(store::errorText(e)));
        return;
    }
    addressesAtStart_ = snapshot.addresses.size();
    fileIdentity_ = snapshot.file;
    worker_ = QThread::create([this, snapshot = std::move(snapshot), options = options_] {
        DavClient client(account_.credentials, timeoutMillis_);
        client.setDeadline(deadline_);
        try {
            QPointer<SyncJob> self(this);
            const int round = round_;
            const auto told = [self, round](int received, int written) {
                // Told on the window's thread, where the job lives.
                QMetaObject::invokeMethod(self, [self, round, received, written] {
                    if (self) Q_EMIT self->progress(progressText(round, received, written));
                });
            };
            const auto answered = [this, self](const LocalChange& change, const QString& book) {
                {
                    const QMutexLocker lock(&answeredLock_);
                    answered_.append({change, book});
                }
                QMetaObject::invokeMethod(self, [self] {
                    if (self) self->writeAnswered();
                });
            };
            result_ = runRound(client, account_.url, snapshot, told, answered, options);
        } catch (const DavError& e) {
            error_ = e;
        }
        requests_ = client.requestCount();
    });
    const int ended = roundsEnded_;
    connect(worker_, &QThread::finished, this, [this, ended] {
        if (ended == roundsEnded_) roundDone();
    });
    worker_->start();
}

void SyncJob::waitForEnd() {
    while (running_ && worker_) {
        while (!worker_->wait(50)) writeAnswered();
        roundDone();
    }
}

void SyncJob::roundDone() {
    ++roundsEnded_;
    worker_->wait();  // finished() is sent just before the thread's end
    delete worker_;
    writeAnswered();
    outcome_.requests += requests_;
    if (cancelled_) {
        finish(false, QStringLiteral("同期を中止しました。次の同期で続きを行います。"));
        return;
    }
    if (error_) {
        // The server holds a version this side has not seen although its token said nothing
        // changed: the next sync compares every ETag instead of trusting the token.
        if (error_->kind() == DavError::Kind::PreconditionFailed) forgetToken(db_);
        finish(false, messageFor(*error_));
        return;
    }
    if (!result_) {
        finish(false, QStringLiteral("同期を中止しました。"));
        return;
    }
    if (!result_->choices.isEmpty()) {
        outcome_.choices = result_->choices;
        finish(false, QStringLiteral("サーバーにアドレス帳が %1 冊あります。同期するアドレス帳を選んで、もう一度"
                                     "「今すぐ同期」を押してください。")
                          .arg(result_->choices.size()));
        return;
    }
    bool again = result_->again;
    try {
        const bool held = !settleLocalDeletions(*result_);
        settleServerDeletions(*result_);
        again = again || result_->again;
        applyChanges(db_, result_->changes, result_->book, result_->token, held, fileIdentity_);
    } catch (const store::Error& e) {
        finish(false, QStringLiteral("データファイルに書き込めませんでした（%1）。").arg(store::errorText(e)));
        return;
    } catch (const std::runtime_error& e) {
        finish(false, QStringLiteral("削除するアドレスを控えておけませんでした（%1）。").arg(store::errorText(e)));
        return;
    }
    addCounts(outcome_.totals, *result_);
    if (!result_->skipped.isEmpty())
        notes_ << QStringLiteral("サーバーから読めなかったカード %1 件（%2）は次の同期でもう一度読みます。")
                      .arg(result_->skipped.size())
                      .arg(result_->skipped.join(QStringLiteral("、")));
    if (!result_->outside.isEmpty())
        notes_ << QStringLiteral("アドレス帳の外を指す %1 件を無視しました（%2）。")
                      .arg(result_->outside.size())
                      .arg(result_->outside.join(QStringLiteral("、")));
    if (again && round_ < kMaxRounds) {
        startRound();
        return;
    }
    notes_.removeDuplicates();
    finish(true, (QStringList{summaryOf(outcome_.totals)} + notes_).join(QString()));
}

bool SyncJob::settleLocalDeletions(RoundResult& round) {
    QList<AddressData> removed;
    for (const LocalChange& c : round.changes)
        if (c.kind == LocalChange::Kind::Remove) removed << c.expected;
    if (!isBulkDeletion(removed.size(), addressesAtStart_)) return true;
    const QString count = QString::number(removed.size());
    if (confirm_ &&
        confirm_(QStringLiteral("サーバー側で %1 件のアドレスが削除されています。こちらでも削除しますか。").arg(count)))
        return true;
    round.deletedHere = 0;
    const auto isRemove = [](const LocalChange& c) { return c.kind == LocalChange::Kind::Remove; };
    if (confirm_) {
        // いいえ: kept here and no longer paired with the server, so the next sync puts them up
        // again.
        for (LocalChange& c : round.changes)
            if (isRemove(c)) c = LocalChange{LocalChange::Kind::Record, c.id, {}, {}, std::nullopt};
        return true;
    }
    // Nobody to ask (the start-up and the exit sync): kept, paired as before, and the token held,
    // so the next sync from the window sees the deletions again and asks.
    round.changes.erase(std::remove_if(round.changes.begin(), round.changes.end(), isRemove), round.changes.end());
    notes_ << QStringLiteral(
                  "サーバー側で %1 件のアドレスが削除されています。こちらでは削除していません。"
                  "同期の画面から同期して確かめてください。")
                  .arg(count);
    return false;
}

void SyncJob::settleServerDeletions(RoundResult& round) {
    if (round.heldServerDeletions.isEmpty()) return;
    const QString question = QStringLiteral("こちらで %1 件のアドレスが削除されています。サーバーでも削除しますか。")
                                 .arg(round.heldServerDeletions.size());
    if (!confirm_) {
        notes_ << QStringLiteral(
                      "こちらで %1 件のアドレスが削除されています。サーバーでは削除していません。"
                      "同期の画面から同期して確かめてください。")
                      .arg(round.heldServerDeletions.size());
        return;
    }
    if (confirm_(question)) {
        options_.deleteOnServerInBulk = true;
    } else {
        // No longer paired: the next round, comparing every ETag, takes the server's cards back
        // as addresses here.
        for (const std::int64_t id : round.heldServerDeletions)
            round.changes << LocalChange{LocalChange::Kind::Record, id, {}, {}, std::nullopt};
        round.token.clear();
    }
    round.again = true;
}

void SyncJob::finish(bool ok, const QString& message) {
    running_ = false;
    outcome_.ok = ok;
    outcome_.message = message;
    Q_EMIT finished(outcome_);
}

}  // namespace carddav
