/*
 * Asks for a folder name, checks it and hands it, with the mode fixed at construction, to the
 * callback. The register button and Enter both lead to registerName(), while Escape and the cancel
 * button close the window without a call. A refused name leaves the window open for another try.
 */
#include "editor/FolderNameDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "tree/FolderEdits.h"

namespace editor {
namespace {

using controls::Kind;
using Ui = FolderNameControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, promptLabel,    Kind::Label,      "",     120,  120, 2895, 615, {controls::Family::Gothic, 12, false}),
    PELLUND_CONTROL(Ui, nameBox,        Kind::TextBox,    "",     120,  840, 2895, 270),
    PELLUND_CONTROL(Ui, registerButton, Kind::Button,     "登録",       1080, 1200,  855, 375),
    PELLUND_CONTROL(Ui, cancelButton,   Kind::Button,     "キャンセル", 2040, 1200,  975, 375),
};
// clang-format on

}  // namespace

FolderNameDialog::FolderNameDialog(QWidget* opener, Mode mode, std::function<void(Mode, const QString&)> onRegister)
    : controls::ChildWindow(opener), mode_(mode), onRegister_(std::move(onRegister)) {
    controls::setupWindow(this, "FolderNameDialog", QStringLiteral("フォルダ追加／変更"), 3165, 1695);
    controls::buildControls(this, *this, kControls);
    promptLabel->setWordWrap(true);
    connect(registerButton, &QPushButton::clicked, this, controls::guarded(this, &FolderNameDialog::registerName));
    connect(cancelButton, &QPushButton::clicked, this, &FolderNameDialog::close);
}

void FolderNameDialog::startWith(const QString& name) {
    nameBox->setText(name);
    nameBox->selectAll();
}

// The name box and the button leave Enter and Escape to the window.
void FolderNameDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter follows the focus: on the cancel button it cancels, and from elsewhere in the
            // window it registers. Without this test, Enter on the cancel button would register
            // the name.
            if (cancelButton->hasFocus())
                close();
            else
                controls::guarded(this, &FolderNameDialog::registerName)();
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            controls::ChildWindow::keyPressEvent(event);
    }
}

void FolderNameDialog::registerName() {
    // The text is passed on exactly as typed, without trimming. A name judged Empty is ignored
    // without a message.
    const QString name = nameBox->text();
    switch (tree::folderNameFault(name)) {
        case tree::NameFault::Empty:
            return;
        case tree::NameFault::Separator:
            controls::msgOk(this, QStringLiteral("フォルダ名に「\\」と「/」は使えません。"));
            return;
        case tree::NameFault::BlankMarker:
            controls::msgOk(this, QStringLiteral("半角スペース１文字だけのフォルダ名は使えません。"));
            return;
        case tree::NameFault::None:
            break;
    }
    // Calling an empty std::function throws, hence the test. The window closes after the callback
    // returns, so if that throws, the window stays open with the name still in its box.
    if (onRegister_) onRegister_(mode_, name);
    close();
}

}  // namespace editor
