#include "app/SettingsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/AboutPage.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/PasswordBox.h"
#include "controls/Twips.h"
#include "session/ProtectedFile.h"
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

    connect(passwordBox, &QLineEdit::returnPressed, this,
            controls::guarded(this, &SettingsWindow::saveAndClose));  // Enter means "Ｏ Ｋ"
    connect(okButton, &QPushButton::clicked, this, controls::guarded(this, &SettingsWindow::saveAndClose));
    connect(cancelButton, &QPushButton::clicked, this, &SettingsWindow::close);
    connect(syncButton, &QPushButton::clicked, this, controls::guarded(this, &SettingsWindow::openSync));
    load();
}

void SettingsWindow::load() {
    // The password controls lie over the first page, not on it, so they go with it.
    pageTabs->addTab(new QWidget, QStringLiteral("パスワード設定"));
    pageTabs->addTab(new AboutPage(dataDir_), QStringLiteral("バージョン情報"));
    connect(pageTabs, &QTabWidget::currentChanged, this, [this](int page) {
        for (QWidget* onFirstPage : std::initializer_list<QWidget*>{passwordLabel, passwordBox})
            onFirstPage->setVisible(page == 0);
    });
    if (session::startupPasswordIsSet(db_, dataDir_)) passwordBox->setText(kSetPlaceholder);
}

void SettingsWindow::saveAndClose() {
    if (passwordBox->text() != kSetPlaceholder) session::changeStartupPassword(db_, dataDir_, passwordBox->text());
    close();
}

// "同期": the sync window, at this window's position; a sync there refreshes the main window.
void SettingsWindow::openSync() {
    auto* sync = new syncwin::SyncWindow(this, db_);
    connect(sync, &syncwin::SyncWindow::synced, this, &SettingsWindow::addressesSynced);
    sync->open(controls::positionOf(this));
}

void SettingsWindow::unload() {
    controls::wipePasswordBox(passwordBox);
    controls::ChildWindow::unload();
}

}  // namespace app
