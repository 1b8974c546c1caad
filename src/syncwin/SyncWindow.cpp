/*
 * Lets the user enter a CardDAV account, run a sync and see how it went. The boxes are filled from
 * the database and the password store; starting a sync checks and saves them, then hands a copy of
 * the account to a SyncJob. While the job runs, the buttons are switched over and the window
 * refuses to close. The job's finished signal leads to syncEnded, which restores the controls,
 * records the outcome and tells the opener. If the outcome lists several address books, the user
 * picks one and starts again.
 */
#include "syncwin/SyncWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "carddav/Secrets.h"
#include "carddav/SyncJob.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/PasswordBox.h"
#include "controls/Twips.h"

namespace syncwin {
namespace {

using controls::Kind;
using Ui = SyncControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, urlLabel,      Kind::Label,       "サーバーの URL", 120,  180, 1440,  255),
    PELLUND_CONTROL(Ui, urlBox,        Kind::TextBox,     "",              1680,  150, 3600,  270),
    PELLUND_CONTROL(Ui, userLabel,     Kind::Label,       "ユーザー名",     120,  600, 1440,  255),
    PELLUND_CONTROL(Ui, userBox,       Kind::TextBox,     "",              1680,  570, 2295,  270),
    PELLUND_CONTROL(Ui, passwordLabel, Kind::Label,       "パスワード",     120, 1020, 1440,  255),
    PELLUND_CONTROL(Ui, passwordBox,   Kind::PasswordBox, "",              1680,  990, 2295,  270),
    PELLUND_CONTROL(Ui, autoBox,       Kind::CheckBox,    "起動時と終了時に同期する", 1680, 1410, 3600, 255),
    PELLUND_CONTROL(Ui, syncButton,    Kind::Button,      "今すぐ同期",    1680, 1860, 1500,  375),
    PELLUND_CONTROL(Ui, cancelButton,  Kind::Button,      "中止",          3300, 1860, 1320,  375),
    PELLUND_CONTROL(Ui, bookBox,       Kind::ListCombo,   "",              1680, 2340, 3600,  300),
    PELLUND_CONTROL(Ui, statusLabel,   Kind::Label,       "",               120, 2760, 5160,  495),
    PELLUND_CONTROL(Ui, lastSyncLabel, Kind::Label,       "",               120, 3300, 5160,  495),
    PELLUND_CONTROL(Ui, closeButton,   Kind::Button,      "閉じる",        3960, 3900, 1320,  375),
};
// clang-format on

// However slow the server, a sync from the window ends by then; what it did by then is kept and the
// next sync does the rest.
constexpr int kSyncDeadlineMillis = 30 * 60 * 1000;

}  // namespace

SyncWindow::SyncWindow(QWidget* opener, store::Database& db) : controls::ChildWindow(opener), db_(db) {
    controls::setupWindow(this, "SyncWindow", QStringLiteral("同期"), 5400, 4395);
    // Fills the control pointers inherited from SyncControls, which are null until now, so
    // everything below depends on this call coming first.
    controls::buildControls(this, *this, kControls);
    for (QLabel* l : {statusLabel, lastSyncLabel}) l->setWordWrap(true);
    urlBox->setPlaceholderText(QStringLiteral("https://example.com/dav/"));
    // A busy bar while the sync runs: how long the server takes is not known beforehand.
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // The same place as bookBox in the table, so the two must not be visible together: startSync
    // hides the list before showing the bar, and syncEnded hides the bar before offering the list.
    progressBar->setGeometry(controls::twipsRect(1680, 2340, 3600, 255));
    progressBar->setRange(0, 0);
    progressBar->hide();

    cancelButton->setEnabled(false);
    bookBox->hide();
    bookBox->setAccessibleName(QStringLiteral("アドレス帳"));
    // activated fires only when the user picks an entry, not on setCurrentIndex, which is why
    // offerBooks sets the URL box itself.
    connect(bookBox, &QComboBox::activated, this,
            [this](int index) { urlBox->setText(bookBox->itemData(index).toUrl().toString()); });
    connect(syncButton, &QPushButton::clicked, this, controls::guarded(this, &SyncWindow::startSync));
    connect(cancelButton, &QPushButton::clicked, this, &SyncWindow::cancelSync);
    connect(closeButton, &QPushButton::clicked, this, &SyncWindow::close);
    // Saved at once, without waiting for a sync; AutoSync::prepare looks for exactly "1".
    connect(autoBox, &QCheckBox::toggled, this, controls::guarded([this](bool on) {
                book::setSyncValue(db_, book::kSyncAtStartAndExit, on ? QStringLiteral("1") : QStringLiteral("0"));
            }));
    load();
}

// job_ turns null by itself when the job is deleted, so it is tested before running(), which tells
// a finished job still awaiting deletion from a live one.
bool SyncWindow::syncing() const {
    return job_ && job_->running();
}

void SyncWindow::load() {
    urlBox->setText(book::syncValue(db_, book::kSyncServer));
    userBox->setText(book::syncValue(db_, book::kSyncUser));
    {
        // Without the blocker, setting the box would fire toggled and write the value just read
        // back to the database.
        const QSignalBlocker quiet(autoBox);
        autoBox->setChecked(book::syncValue(db_, book::kSyncAtStartAndExit) == QStringLiteral("1"));
    }
    showLastSync();
    if (urlBox->text().isEmpty()) return;
    const QString key = carddav::secretKey(urlBox->text(), userBox->text());
    // A password remembered during this run is put in first; the store's answer below fills the
    // box only if it is still empty.
    if (const std::optional<QString> typed = carddav::passwordForThisRun(key)) passwordBox->setText(*typed);
    QPointer<SyncWindow> self(this);
    carddav::secrets().read(key, [self](std::optional<QString> password, bool storeAvailable) {
        // The answer may come after the window is gone, so the callback holds a QPointer and not a
        // bare this.
        if (!self) return;
        // Text typed while the store was being read wins over the stored password.
        if (password && self->passwordBox->text().isEmpty()) self->passwordBox->setText(*password);
        if (!storeAvailable)
            self->statusLabel->setText(QStringLiteral(
                "パスワードを保存できる場所がこのデスクトップにないため、同期のたびに入力してください。"));
    });
}

void SyncWindow::showLastSync() {
    const QString when = book::syncValue(db_, book::kSyncLastTime);
    if (when.isEmpty()) {
        lastSyncLabel->setText(QStringLiteral("前回の同期: まだ同期していません"));
        return;
    }
    // Turns 2024-05-01T09:30:00 into 2024/05/01 09:30.
    const QString shown = QDateTime::fromString(when, Qt::ISODate).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    lastSyncLabel->setText(
        QStringLiteral("前回の同期: %1  %2").arg(shown, book::syncValue(db_, book::kSyncLastResult)));
}

void SyncWindow::startSync() {
    if (syncing()) return;
    // fromUserInput completes what was typed: "example.com/dav/" becomes an http URL, while an
    // absolute file path becomes a file URL and is refused by the scheme test below.
    QUrl url = QUrl::fromUserInput(urlBox->text().trimmed());
    if (urlBox->text().trimmed().isEmpty() || !url.isValid() ||
        (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))) {
        controls::msgOk(this, QStringLiteral("サーバーの URL を入力してください（例: https://example.com/dav/）。"),
                        controls::MessageIcon::Warning);
        return;
    }
    // A user or password written into the URL goes into its boxes, never into what is kept or shown.
    if (!url.userName().isEmpty() && userBox->text().isEmpty()) userBox->setText(url.userName());
    if (!url.password().isEmpty() && passwordBox->text().isEmpty()) passwordBox->setText(url.password());
    // Must come after the user and password were copied out above and before the URL is shown,
    // saved or made into a key.
    url = url.adjusted(QUrl::RemoveUserInfo);
    urlBox->setText(url.toString());
    // A server without authentication needs no password; one that wants it answers 401, told as such.
    carddav::saveAccount(db_, url.toString(), userBox->text());
    const QString key = carddav::secretKey(url.toString(), userBox->text());
    carddav::rememberForThisRun(key, passwordBox->text());
    // An empty box is not written, so it cannot replace a stored password. The result of the write
    // is ignored, since the sync takes the password from the box.
    if (!passwordBox->text().isEmpty()) carddav::secrets().write(key, passwordBox->text(), [](bool) {});
    // The deadline starts counting here, when the timer is built, and leaves 1,800,000 ms for the
    // whole run.
    job_ = new carddav::SyncJob(db_, carddav::Account{url, carddav::Credentials{userBox->text(), passwordBox->text()}},
                                this, 30000, QDeadlineTimer(kSyncDeadlineMillis));
    job_->setConfirm([this](const QString& question) { return controls::msgYesNo(this, question); });
    connect(job_, &carddav::SyncJob::progress, statusLabel, &QLabel::setText);
    connect(job_, &carddav::SyncJob::finished, this, controls::guarded(this, &SyncWindow::syncEnded));
    // The controls are switched before start(), so syncEnded has the last word on them however
    // soon the job finishes.
    syncButton->setEnabled(false);
    cancelButton->setEnabled(true);
    bookBox->hide();
    progressBar->show();
    job_->start();
}

// books must not be empty, because first() is read below; syncEnded checks this.
void SyncWindow::offerBooks(const QList<carddav::FoundBook>& books) {
    bookBox->clear();
    // Each entry carries its URL as item data, which the activated handler reads. The two-argument
    // arg fills both places in one pass, so a "%2" inside a book's name stays text.
    for (const carddav::FoundBook& b : books)
        bookBox->addItem(b.name.isEmpty() ? b.url.path() : QStringLiteral("%1（%2）").arg(b.name, b.url.path()), b.url);
    bookBox->setCurrentIndex(0);
    urlBox->setText(books.first().url.toString());
    bookBox->show();
}

// Only asks the job to stop; the buttons and the bar change back when finished arrives.
void SyncWindow::cancelSync() {
    if (syncing()) job_->cancel();
}

void SyncWindow::syncEnded(const carddav::SyncOutcome& outcome) {
    // Deleted later, not now, because this runs from the job's own signal.
    job_->deleteLater();
    syncButton->setEnabled(true);
    cancelButton->setEnabled(false);
    progressBar->hide();
    statusLabel->setText(outcome.message);
    if (!outcome.choices.isEmpty()) offerBooks(outcome.choices);
    // Comes after the controls are restored, so a store::Error thrown here cannot leave the sync
    // button disabled, and before showLastSync, which reads back what is written here.
    carddav::recordOutcome(db_, outcome);
    showLastSync();
    // Sent after a failed sync as well, since rounds before the failure may already have changed
    // addresses.
    Q_EMIT synced();
}

// The window stays while its sync runs, so the result is seen and the list refreshed after it.
void SyncWindow::closeEvent(QCloseEvent* event) {
    if (syncing()) {
        statusLabel->setText(QStringLiteral("同期が終わるまでお待ちください。"));
        // Returning without the base class's handling keeps the window, and with it the job's
        // parent, alive.
        event->ignore();
        return;
    }
    controls::ChildWindow::closeEvent(event);
}

void SyncWindow::unload() {
    controls::wipePasswordBox(passwordBox);
    controls::ChildWindow::unload();
}

}  // namespace syncwin
