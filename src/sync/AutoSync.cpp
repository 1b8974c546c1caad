#include "sync/AutoSync.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "controls/ChildWindow.h"
#include "store/Error.h"
#include "sync/LocalState.h"
#include "sync/Secrets.h"
#include "sync/SyncJob.h"
#include "sync/SyncWindow.h"

namespace carddav {
namespace {

constexpr int kExitTimeoutMillis = 15000;
constexpr int kSecretWaitMillis = 5000;

}  // namespace

AutoSync::AutoSync(QWidget* window, store::Database& db) : QObject(window), window_(window), db_(db) {}

AutoSync::~AutoSync() {
    delete job_;
}

bool AutoSync::enabled() const {
    return syncValue(db_, QStringLiteral("自動")) == QStringLiteral("1") && !syncValue(db_, QStringLiteral("URL")).isEmpty();
}

void AutoSync::atStartUp() {
    if (!enabled()) return;
    const QString key = secretKey(syncValue(db_, QStringLiteral("URL")), syncValue(db_, QStringLiteral("ユーザー")));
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
    const Account account{QUrl(syncValue(db_, QStringLiteral("URL"))),
                          Credentials{syncValue(db_, QStringLiteral("ユーザー")), password}};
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
    if (!enabled()) return;
    const QString url = syncValue(db_, QStringLiteral("URL"));
    const QString user = syncValue(db_, QStringLiteral("ユーザー"));
    const QString key = secretKey(url, user);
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
    recordOutcome(db_, syncNow(db_, Account{QUrl(url), Credentials{user, *password}}, kExitTimeoutMillis));
}

}  // namespace carddav
