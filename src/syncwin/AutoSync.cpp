#include "syncwin/AutoSync.h"

#include <QLabel>
#include <QWidget>

#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "carddav/Secrets.h"
#include "carddav/SyncJob.h"
#include "controls/ChildWindow.h"
#include "store/Error.h"
#include "syncwin/SyncWindow.h"

namespace syncwin {
AutoSync::AutoSync(QWidget* window, store::Database& db) : QObject(window), window_(window), db_(db) {}

AutoSync::~AutoSync() {
    delete job_;
}

void AutoSync::prepare() {
    url_ = book::syncValue(db_, book::kSyncServer);
    user_ = book::syncValue(db_, book::kSyncUser);
    enabled_ = book::syncValue(db_, book::kSyncAtStartAndExit) == QStringLiteral("1") && !url_.isEmpty();
}

void AutoSync::atStartUp() {
    if (!enabled_) return;
    const QString key = carddav::secretKey(url_, user_);
    QPointer<AutoSync> self(this);
    carddav::secrets().read(key, [self](std::optional<QString> password, bool) {
        if (!self) return;
        if (password) {
            self->startWith(*password);
            return;
        }
        // Nowhere to take the password from: the sync window asks for it.
        auto* ask = new SyncWindow(self->window_, self->db_);
        connect(ask, &SyncWindow::synced, self, &AutoSync::synced);
        ask->open(controls::positionOf(self->window_));
        ask->statusLabel->setText(QStringLiteral("起動時の同期: パスワードを入力して「今すぐ同期」を押してください。"));
    });
}

void AutoSync::startWith(const QString& password) {
    const carddav::Account account{QUrl(url_), carddav::Credentials{user_, password}};
    // The start-up sync is bounded like every other: what it did by then is kept.
    job_ = new carddav::SyncJob(db_, account, this, 30000, QDeadlineTimer(10 * 60 * 1000));
    connect(job_, &carddav::SyncJob::finished, this, [this](const carddav::SyncOutcome& outcome) {
        try {
            carddav::recordOutcome(db_, outcome);
        } catch (const store::Error&) {
            // the result is still shown by the next sync; the addresses were written or not by then
        }
        job_->deleteLater();
        Q_EMIT synced();
    });
    job_->start();
}

void AutoSync::stop() {
    delete job_;
}

}  // namespace syncwin
