/*
 * Shows the program's modal messages, or, while a hook is installed, records them and answers from
 * its queue. Each public function looks at activeHook first and reaches showBox only when it is
 * null. A hook installs itself on construction and leaves on destruction, so its lifetime bounds
 * the time without boxes.
 */
#include "controls/MessageBox.h"

#include <QMessageBox>

namespace controls {
namespace {
// Not owned; the hook constructed last is the one in use.
MessageBoxHook* activeHook = nullptr;
const QString kTitle = QStringLiteral("メッセージ");

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButton showBox(QWidget* parent, const QString& text, MessageIcon icon,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(boxIcon(icon), kTitle, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec() blocks until the box closes and returns the value of the standard button chosen.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

MessageBoxHook::MessageBoxHook() {
    activeHook = this;
}
MessageBoxHook::~MessageBoxHook() {
    // Destroying an older hook leaves a newer one installed; destroying the newer one does not
    // bring the older back.
    if (activeHook == this) activeHook = nullptr;
}
void MessageBoxHook::queueAnswer(bool yes) {
    answers_.append(yes ? Answer::Yes : Answer::No);
}
void MessageBoxHook::queueAnswer(Answer answer) {
    answers_.append(answer);
}
Answer MessageBoxHook::nextAnswer() {
    // Answers leave in the order queued; an empty queue declines.
    return answers_.isEmpty() ? Answer::No : answers_.takeFirst();
}
void MessageBoxHook::record(const QString& text, MessageIcon icon) {
    // Both lists grow together, so one index finds a text and its icon.
    shown_.append(text);
    icons_.append(icon);
}

void msgOk(QWidget* parent, const QString& text, MessageIcon icon) {
    if (activeHook) {
        // Takes no answer: with one Yes queued, a msgOk before a msgYesNo leaves that Yes for the
        // question.
        activeHook->record(text, icon);
        return;
    }
    showBox(parent, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool msgYesNo(QWidget* parent, const QString& text, MessageIcon icon) {
    if (activeHook) {
        activeHook->record(text, icon);
        // A queued Cancel counts as false here, like No.
        return activeHook->nextAnswer() == Answer::Yes;
    }
    // No is the default button, so a stray Enter does not confirm.
    return showBox(parent, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Answer msgYesNoCancel(QWidget* parent, const QString& text) {
    if (activeHook) {
        activeHook->record(text, MessageIcon::Question);
        return activeHook->nextAnswer();
    }
    // Here Enter means Yes, unlike in msgYesNo.
    switch (showBox(parent, text, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;  // Escape and the close box stay, as キャンセル does
    }
}

}  // namespace controls
