#include "controls/MessageBox.h"

#include <QMessageBox>

namespace controls {
namespace {
MessageBoxHook* activeHook = nullptr;
const QString kTitle = QStringLiteral("メッセージ");
}  // namespace

MessageBoxHook::MessageBoxHook() {
    activeHook = this;
}
MessageBoxHook::~MessageBoxHook() {
    if (activeHook == this) activeHook = nullptr;
}
void MessageBoxHook::queueAnswer(bool yes) {
    answers_.append(yes);
}

void msgOk(QWidget* parent, const QString& text) {
    if (activeHook) {
        activeHook->shown_.append(text);
        return;
    }
    QMessageBox::information(parent, kTitle, text, QMessageBox::Ok);
}

bool msgYesNo(QWidget* parent, const QString& text) {
    if (activeHook) {
        activeHook->shown_.append(text);
        return !activeHook->answers_.isEmpty() && activeHook->answers_.takeFirst();
    }
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace controls
