#include "app/PasswordPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/EndAtOnce.h"
#include "app/StoredPassword.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/PasswordBox.h"

namespace app {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

// clang-format off
const ControlSpec kControls[] = {
    {"Label1",   Kind::Label,       "パスワードを入力してください。", 240,  120, 2055, 495, {Family::Gothic, 11.25, true}},
    {"Text1",    Kind::PasswordBox, "",                               120,  720, 2295, 330, {Family::Gothic, 11.25, false}},
    {"Command1", Kind::Button,      "ＯＫ",                           120, 1200, 1095, 375},
    {"Command2", Kind::Button,      "キャンセル",                    1320, 1200, 1095, 375},
};
// clang-format on

}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* mainWindow, store::Database& db)
    : controls::ChildWindow(nullptr), mainWindow_(mainWindow), db_(db) {
    controls::setupWindow(this, "PasswordPrompt", QStringLiteral("パスワード"), 2535, 1695);
    controls::buildControls(this, kControls);
    Label1 = controls::child<QLabel>(this, QStringLiteral("Label1"));
    Text1 = controls::child<QLineEdit>(this, QStringLiteral("Text1"));
    Command1 = controls::child<QPushButton>(this, QStringLiteral("Command1"));
    Command2 = controls::child<QPushButton>(this, QStringLiteral("Command2"));

    Label1->setWordWrap(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Command1->setDefault(true);

    connect(Text1, &QLineEdit::returnPressed, this, controls::guarded(this, &PasswordPrompt::command1Click));  // Enter means "ＯＫ"
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &PasswordPrompt::command1Click));
    connect(Command2, &QPushButton::clicked, this, controls::guarded(this, &PasswordPrompt::command2Click));
}

void PasswordPrompt::command1Click() {
    if (Text1->text().isEmpty()) {
        controls::msgOk(this, QStringLiteral("パスワードが入力されていません。"));
        return;
    }
    if (!checkPassword(db_, Text1->text())) {
        controls::msgOk(this, QStringLiteral("パスワードが誤っています。"));
        return;  // the box keeps the typed text
    }
    controls::wipePasswordBox(Text1);
    if (mainWindow_) mainWindow_->show();
    close();
}

// The same test as closing the window, without closing it: the main window is always hidden here.
void PasswordPrompt::command2Click() {
    endUnlessShown();
}

void PasswordPrompt::unload() {
    controls::wipePasswordBox(Text1);
    controls::ChildWindow::unload();
    endUnlessShown();
}

void PasswordPrompt::endUnlessShown() {
    if (!mainWindow_ || !mainWindow_->isVisible()) endAtOnce();
}

}  // namespace app
