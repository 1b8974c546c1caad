#include "sync/AutoSync.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "book/SyncState.h"
#include "controls/ChildWindow.h"
#include "store/Error.h"
#include "sync/LocalState.h"
#include "sync/Secrets.h"
#include "sync/SyncJob.h"
#include "sync/SyncWindow.h"

namespace carddav {
namespace {

constexpr int kExitTimeoutMillis = 15000;
constexpr int kExitDeadlineMillis = 30000;
constexpr int kSecretWaitMillis = 5000;

}  // namespace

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
    const QString key = secretKey(url_, user_);
    QPointer<AutoSync> self(this);
    secrets().read(key, [self](std::optional<QString> password, bool) {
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
    const Account account{QUrl(url_), Credentials{user_, password}};
    job_ = new SyncJob(db_, account, this);
    connect(job_, &SyncJob::finished, this, [this](const SyncOutcome& outcome) {
        try {
            recordOutcome(db_, outcome);
        } catch (const store::Error&) {
            // the result is still shown by the next sync; the addresses were written or not by then
        }
        job_->deleteLater();
        Q_EMIT synced();
    });
    job_->start();
}

void AutoSync::atExit() {
    delete job_;  // a start-up sync still running: its round is cut, nothing of it is written
    prepare();    // the sync window may have changed the settings since the start
    if (!enabled_) return;
    const QString key = secretKey(url_, user_);
    std::optional<QString> password = passwordForThisRun(key);
    if (!password) {
        // The secret store answers through the event loop; the wait is bounded.
        QEventLoop loop;
        bool answered = false;
        secrets().read(key, [&](std::optional<QString> stored, bool) {
            password = stored;
            answered = true;
            loop.quit();
        });
        if (!answered) {
            QTimer::singleShot(kSecretWaitMillis, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    if (!password) return;
    recordOutcome(db_, syncNow(db_, Account{QUrl(url_), Credentials{user_, *password}}, kExitTimeoutMillis,
                               QDeadlineTimer(kExitDeadlineMillis)));
}

}  // namespace carddav
