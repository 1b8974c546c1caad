/*
 * Runs a last CardDAV sync while the program ends, then calls a callback. start() reads the
 * settings and looks for a password, startWith() hands both to a SyncJob, and end() is where the
 * paths meet: the job finished, no password was stored, or the wait for one ran out. Of the
 * store's answer and the wait's timer, the later finds waitingForSecret_ false and does nothing.
 */
#include "session/ExitSync.h"

#include <QTimer>
#include <QUrl>

#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "carddav/Secrets.h"
#include "carddav/SyncJob.h"
#include "store/Error.h"

namespace session {
namespace {

constexpr int kExitTimeoutMillis = 15000;
constexpr int kExitDeadlineMillis = 30000;
constexpr int kSecretWaitMillis = 5000;
constexpr int kHurriedMillis = 5000;

}  // namespace

ExitSync::ExitSync(store::Database& db) : db_(db) {}

ExitSync::~ExitSync() {
    delete job_;
}

bool ExitSync::start(std::function<void()> done) {
    // The sync window may have changed the settings since the start.
    try {
        url_ = book::syncValue(db_, book::kSyncServer);
        user_ = book::syncValue(db_, book::kSyncUser);
        if (book::syncValue(db_, book::kSyncAtStartAndExit) != QStringLiteral("1") || url_.isEmpty()) return false;
    } catch (const store::Error& e) {
        qWarning("pellund: the exit sync failed: %s", e.what());
        return false;
    }
    done_ = std::move(done);
    const QString key = carddav::secretKey(url_, user_);
    if (const std::optional<QString> typed = carddav::passwordForThisRun(key)) {
        startWith(*typed);
        return true;
    }
    // The secret store answers through the event loop; the wait is bounded.
    waitingForSecret_ = true;
    // The store may answer after this object is gone, hence the QPointer; the timer needs none, as
    // it dies with its context object.
    QPointer<ExitSync> self(this);
    QTimer::singleShot(kSecretWaitMillis, this, [this] {
        if (waitingForSecret_) end();
    });
    carddav::secrets().read(key, [self](std::optional<QString> stored, bool) {
        if (!self || !self->waitingForSecret_) return;
        if (stored)
            self->startWith(*stored);
        else
            self->end();
    });
    return true;
}

void ExitSync::startWith(const QString& password) {
    waitingForSecret_ = false;
    const carddav::Account account{QUrl(url_), carddav::Credentials{user_, password}};
    job_ = new carddav::SyncJob(db_, account, this, kExitTimeoutMillis, QDeadlineTimer(kExitDeadlineMillis));
    connect(job_, &carddav::SyncJob::finished, this, [this](const carddav::SyncOutcome& outcome) {
        try {
            carddav::recordOutcome(db_, outcome);
        } catch (const store::Error& e) {
            qWarning("pellund: the exit sync failed: %s", e.what());
        }
        // The job is still emitting finished() here, so it must not be deleted on the spot.
        job_->deleteLater();
        job_ = nullptr;
        end();
    });
    job_->start();
    // A hurry() during the wait for the password found no job to cancel, so its 5000 ms start
    // here.
    if (hurried_) QTimer::singleShot(kHurriedMillis, job_, &carddav::SyncJob::cancel);
}

void ExitSync::hurry() {
    if (hurried_) return;
    hurried_ = true;
    if (job_) QTimer::singleShot(kHurriedMillis, job_, &carddav::SyncJob::cancel);
}

void ExitSync::finishNow() {
    if (job_)
        job_->waitForEnd();
    else if (waitingForSecret_)
        end();
}

void ExitSync::end() {
    waitingForSecret_ = false;
    // done_ is emptied before the call, so a second end(), even from within done(), cannot run it
    // again.
    if (std::function<void()> done = std::exchange(done_, nullptr)) done();
}

}  // namespace session
