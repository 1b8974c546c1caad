#include "app/SettingsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/AboutPage.h"
#include "controls/Accessible.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/PasswordBox.h"
#include "controls/Twips.h"
#include "session/ProtectedFile.h"
#include "session/StoredPassword.h"
#include "store/Database.h"
#include "syncwin/SyncWindow.h"

namespace app {
namespace {

using controls::Family;
using controls::Kind;
using Ui = SettingsControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, passwordLabel, Kind::Label,       "パスワード", 240,  720, 1095, 255, {Family::Gothic, 12, false}, Qt::AlignRight),
    PELLUND_CONTROL(Ui, passwordBox,   Kind::PasswordBox, "",          1440,  690, 2295, 270),
    PELLUND_CONTROL(Ui, confirmCaption, Kind::Label,      "確認のためもう一度入力してください", 240, 1080, 3495, 255),
    PELLUND_CONTROL(Ui, confirmBox,    Kind::PasswordBox, "",          1440, 1350, 2295, 270),
    PELLUND_CONTROL(Ui, currentCaption, Kind::Label,      "現在のパスワード（変更と解除のとき）", 240, 1740, 3495, 255),
    PELLUND_CONTROL(Ui, currentBox,    Kind::PasswordBox, "",          1440, 2010, 2295, 270),
    PELLUND_CONTROL(Ui, syncButton,    Kind::Button,      "同期",        240, 2640, 1095, 375),
    PELLUND_CONTROL(Ui, okButton,      Kind::Button,      "Ｏ Ｋ",     1560, 2640, 1095, 375),
    PELLUND_CONTROL(Ui, cancelButton,  Kind::Button,      "キャンセル", 2760, 2640, 1095, 375),
};
// clang-format on

// What the box shows instead of a stored password; pressing "Ｏ Ｋ" with it keeps the password.
const QString kSetPlaceholder = QStringLiteral("********");

}  // namespace

SettingsWindow::SettingsWindow(QWidget* opener, store::Database& db, const QString& dataDir)
    : controls::ChildWindow(opener), db_(db), dataDir_(dataDir) {
    controls::setupWindow(this, "SettingsWindow", QStringLiteral("設定"), 3975, 3135);
    // The tab strip is made first, so the controls made after it lie on top of its pages.
    pageTabs = new QTabWidget(this);
    pageTabs->setObjectName(QStringLiteral("pageTabs"));
    pageTabs->setGeometry(controls::twipsRect(120, 120, 3735, 2415));
    controls::buildControls(this, *this, kControls);
    okButton->setDefault(true);

    // Enter in any of the boxes means "Ｏ Ｋ".
    for (QLineEdit* box : {passwordBox, confirmBox, currentBox})
        connect(box, &QLineEdit::returnPressed, this, controls::guarded(this, &SettingsWindow::saveAndClose));
    controls::captionBox(passwordLabel, passwordBox, QStringLiteral("空にして「Ｏ Ｋ」でパスワードを解除します"));
    controls::captionBox(confirmCaption, confirmBox);
    controls::captionBox(currentCaption, currentBox);
    connect(okButton, &QPushButton::clicked, this, controls::guarded(this, &SettingsWindow::saveAndClose));
    connect(cancelButton, &QPushButton::clicked, this, &SettingsWindow::close);
    connect(syncButton, &QPushButton::clicked, this, controls::guarded(this, &SettingsWindow::openSync));
    load();
}

void SettingsWindow::load() {
    // The password controls lie over the first page, not on it, so they go with it.
    pageTabs->addTab(new QWidget, QStringLiteral("パスワード設定"));
    pageTabs->addTab(new AboutPage(dataDir_), QStringLiteral("バージョン情報"));
    passwordSet_ = session::startupPasswordIsSet(db_, dataDir_);
    if (passwordSet_) {
        passwordBox->setText(kSetPlaceholder);
        confirmBox->setText(kSetPlaceholder);
    }
    showPasswordControls(true);
    connect(pageTabs, &QTabWidget::currentChanged, this, [this](int page) { showPasswordControls(page == 0); });
}

void SettingsWindow::showPasswordControls(bool onFirstPage) {
    for (QWidget* control : std::initializer_list<QWidget*>{passwordLabel, passwordBox, confirmCaption, confirmBox})
        control->setVisible(onFirstPage);
    currentCaption->setVisible(onFirstPage && passwordSet_);
    currentBox->setVisible(onFirstPage && passwordSet_);
}

void SettingsWindow::saveAndClose() {
    if (applyPassword()) close();
}

bool SettingsWindow::applyPassword() {
    const QString password = passwordBox->text();
    if (password == kSetPlaceholder || (password.isEmpty() && !passwordSet_)) return true;  // nothing to change
    if (!password.isEmpty() && confirmBox->text() != password) {
        controls::msgOk(this, QStringLiteral("確認のパスワードが一致しません。パスワードは設定されていません。"),
                        controls::MessageIcon::Warning);
        return false;
    }
    if (passwordSet_ && !currentPasswordGiven()) return false;
    if (!password.isEmpty() &&
        !controls::msgYesNo(
            this, QStringLiteral("このパスワードを忘れると、アドレスを読み出す方法はありません。設定しますか。"),
            controls::MessageIcon::Warning))
        return false;
    session::changeStartupPassword(db_, dataDir_, password);
    controls::msgOk(this, password.isEmpty() ? QStringLiteral("パスワードを解除しました。")
                                             : QStringLiteral("パスワードを設定しました。"));
    return true;
}

// The password that is set now: the one whose key opens the file (or, in a file of an earlier
// version, the one its digest row holds). A file left with its pellund.ini key opens with any.
bool SettingsWindow::currentPasswordGiven() {
    const QString typed = currentBox->text();
    bool right = false;
    if (!typed.isEmpty()) {
        if (session::dataFileMarker(dataDir_).state == session::KeyMarker::State::Found)
            right = session::openWithPassword(dataDir_, typed, true).db != nullptr;
        else
            right = session::checkPassword(db_, typed);
    }
    if (!right)
        controls::msgOk(this, QStringLiteral("現在のパスワードが誤っています。"), controls::MessageIcon::Warning);
    return right;
}

// "同期": the sync window, at this window's position; a sync there refreshes the main window.
void SettingsWindow::openSync() {
    auto* sync = new syncwin::SyncWindow(this, db_);
    connect(sync, &syncwin::SyncWindow::synced, this, &SettingsWindow::addressesSynced);
    sync->open(controls::positionOf(this));
}

void SettingsWindow::unload() {
    for (QLineEdit* box : {passwordBox, confirmBox, currentBox}) controls::wipePasswordBox(box);
    controls::ChildWindow::unload();
}

}  // namespace app
