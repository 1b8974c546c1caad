#include "carddav/SyncJob.h"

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
    running_ = true;
    round_ = 0;
    outcome_ = SyncOutcome{};
    startRound();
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
    worker_ = QThread::create([this, snapshot = std::move(snapshot)] {
        DavClient client(account_.credentials, timeoutMillis_);
        client.setDeadline(deadline_);
        try {
            QPointer<SyncJob> self(this);
            const int round = round_;
            result_ = runRound(client, account_.url, snapshot, [self, round](int received, int written) {
                // Told on the window's thread, where the job lives.
                QMetaObject::invokeMethod(self, [self, round, received, written] {
                    if (self) Q_EMIT self->progress(progressText(round, received, written));
                });
            });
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
        worker_->wait();
        roundDone();
    }
}

void SyncJob::roundDone() {
    ++roundsEnded_;
    worker_->wait();  // finished() is sent just before the thread's end
    delete worker_;
    outcome_.requests += requests_;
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
    try {
        applyChanges(db_, result_->changes, result_->book, result_->token);
    } catch (const store::Error& e) {
        finish(false, QStringLiteral("データファイルに書き込めませんでした（%1）。").arg(store::errorText(e)));
        return;
    }
    addCounts(outcome_.totals, *result_);
    if (result_->again && round_ < kMaxRounds) {
        startRound();
        return;
    }
    finish(true, summaryOf(outcome_.totals));
}

void SyncJob::finish(bool ok, const QString& message) {
    running_ = false;
    outcome_.ok = ok;
    outcome_.message = message;
    Q_EMIT finished(outcome_);
}

}  // namespace carddav
