#include "app/SettingsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/StoredPassword.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/PasswordBox.h"
#include "controls/Twips.h"

namespace app {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

// clang-format off
const ControlSpec kControls[] = {
    {"Label1",   Kind::Label,       "パスワード", 240,  720, 1095, 255, {Family::Gothic, 12, false}, Qt::AlignRight},
    {"Text2",    Kind::PasswordBox, "",          1440,  690, 2295, 270},
    {"Command3", Kind::Button,      "Ｏ Ｋ",     1560, 2640, 1095, 375},
    {"Command4", Kind::Button,      "キャンセル", 2760, 2640, 1095, 375},
};
// clang-format on

// What the box shows instead of a stored password; pressing "Ｏ Ｋ" with it keeps the password.
const QString kSetPlaceholder = QStringLiteral("********");

}  // namespace

SettingsWindow::SettingsWindow(QWidget* opener, store::Database& db) : controls::ChildWindow(opener), db_(db) {
    controls::setupWindow(this, "SettingsWindow", QStringLiteral("設定"), 3975, 3135);
    // The tab strip is made first, so the controls made after it lie on top of its pages.
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(controls::twipsRect(120, 120, 3735, 2415));
    controls::buildControls(this, kControls);
    Label1 = controls::child<QLabel>(this, QStringLiteral("Label1"));
    Text2 = controls::child<QLineEdit>(this, QStringLiteral("Text2"));
    Command3 = controls::child<QPushButton>(this, QStringLiteral("Command3"));
    Command4 = controls::child<QPushButton>(this, QStringLiteral("Command4"));
    Command3->setDefault(true);

    connect(Text2, &QLineEdit::returnPressed, this, controls::guarded(this, &SettingsWindow::command3Click));  // Enter means "Ｏ Ｋ"
    connect(Command3, &QPushButton::clicked, this, controls::guarded(this, &SettingsWindow::command3Click));
    connect(Command4, &QPushButton::clicked, this, &SettingsWindow::close);
    load();
}

void SettingsWindow::load() {
    // Both pages are empty and the controls are not on them, so choosing a tab changes nothing.
    TabStrip1->addTab(new QWidget, QStringLiteral("パスワード設定"));
    TabStrip1->addTab(new QWidget, QString());
    if (passwordIsSet(db_)) Text2->setText(kSetPlaceholder);
}

void SettingsWindow::command3Click() {
    if (Text2->text() != kSetPlaceholder) storePassword(db_, Text2->text());
    close();
}

void SettingsWindow::unload() {
    controls::wipePasswordBox(Text2);
    controls::ChildWindow::unload();
}

}  // namespace app
