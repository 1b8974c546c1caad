/*
 * Asks for the password and hands each non-empty entry to the callback given at construction,
 * which does the start-up and answers with one of three results. A wrong password leaves the
 * prompt open for another try; the other two results wipe the box and close the window. Cancelling
 * and closing both end in endUnlessShown(), so whether the program lives on depends on the main
 * window being visible by then.
 */
#include "app/PasswordPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Accessible.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/PasswordBox.h"
#include "session/EndAtOnce.h"

namespace app {
namespace {

using controls::Family;
using controls::Kind;
using Ui = PasswordPromptControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, promptLabel,  Kind::Label,       "パスワードを入力してください。", 240,  120, 2055, 495, {Family::Gothic, 11.25, true}),
    PELLUND_CONTROL(Ui, passwordBox,  Kind::PasswordBox, "",                               120,  720, 2295, 330, {Family::Gothic, 11.25, false}),
    PELLUND_CONTROL(Ui, okButton,     Kind::Button,      "ＯＫ",                           120, 1200, 1095, 375),
    PELLUND_CONTROL(Ui, cancelButton, Kind::Button,      "キャンセル",                    1320, 1200, 1095, 375),
};
// clang-format on

}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* mainWindow, UnlockFn unlock)
    : controls::ChildWindow(nullptr), mainWindow_(mainWindow), unlock_(std::move(unlock)) {
    // The size leaves a margin of 120 past the buttons: 1320 + 1095 + 120 = 2535 across and 1200 +
    // 375 + 120 = 1695 down.
    controls::setupWindow(this, "PasswordPrompt", QStringLiteral("パスワード"), 2535, 1695);
    controls::buildControls(this, *this, kControls);

    promptLabel->setWordWrap(true);
    QPalette red = promptLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    promptLabel->setPalette(red);
    okButton->setDefault(true);
    promptLabel->setBuddy(passwordBox);
    controls::nameControl(passwordBox, QStringLiteral("パスワード"), promptLabel->text());

    connect(passwordBox, &QLineEdit::returnPressed, this,
            controls::guarded(this, &PasswordPrompt::unlock));  // Enter means "ＯＫ"
    connect(okButton, &QPushButton::clicked, this, controls::guarded(this, &PasswordPrompt::unlock));
    connect(cancelButton, &QPushButton::clicked, this, controls::guarded(this, &PasswordPrompt::cancel));
}

void PasswordPrompt::unlock() {
    if (passwordBox->text().isEmpty()) {
        controls::msgOk(this, QStringLiteral("パスワードが入力されていません。"), controls::MessageIcon::Warning);
        return;
    }
    const Unlock result = unlock_(passwordBox->text());
    if (result == Unlock::Wrong) {
        controls::msgOk(this, QStringLiteral("パスワードが誤っています。"), controls::MessageIcon::Warning);
        return;  // the box keeps the typed text
    }
    controls::wipePasswordBox(passwordBox);
    // Shown before close(), because closing runs unload(), which ends the program if the main
    // window is not visible yet.
    if (result == Unlock::Opened && mainWindow_) mainWindow_->show();
    close();  // after a failed start-up the main window stays hidden, so this ends the program
}

// The same test as closing the window, without closing it: the main window is always hidden here.
void PasswordPrompt::cancel() {
    endUnlessShown();
}

void PasswordPrompt::unload() {
    // Wiped first, since the program may end below. This covers closing after a wrong password,
    // which unlock() leaves in the box.
    controls::wipePasswordBox(passwordBox);
    controls::ChildWindow::unload();
    endUnlessShown();
}

void PasswordPrompt::endUnlessShown() {
    // A main window already destroyed leaves the QPointer null and counts as not shown.
    if (!mainWindow_ || !mainWindow_->isVisible()) session::endAtOnce();
}

}  // namespace app
