/*
 * Checks the message functions first with real message boxes and then with the hook that records
 * them. A real box holds up its caller until it is answered, so the answer has to be scheduled
 * before the call and runs from the event loop while the box is open. With the hook no box needs a
 * click, and the answer is queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "controls/MessageBox.h"

using controls::MessageIcon;

namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Once the box is up, notes what it shows and presses the button.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    // A timer of 0 ms fires only once an event loop runs, here that of the box. The lambda keeps a
    // reference to seen, which must outlive the box.
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen = {box->windowTitle(), box->text(), box->icon()};
        // The click comes last because it closes the box and lets the waiting call return.
        box->button(button)->click();
    });
}

TEST(MessageBox, ShowsTheIconItIsGivenUnderTheOneTitle) {
    const struct {
        MessageIcon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Warning, QMessageBox::Warning},
        {MessageIcon::Critical, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        controls::msgOk(nullptr, QStringLiteral("text"), c.icon);
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_EQ(seen.title, QString::fromUtf8("メッセージ"));
        EXPECT_EQ(seen.text, QStringLiteral("text"));
    }
}

TEST(MessageBox, YesNoAsksWithTheQuestionIconAndGivesTheAnswer) {
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(controls::msgYesNo(nullptr, QStringLiteral("q")));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    answerNextBox(seen, QMessageBox::No);
    // An icon that is passed in replaces the question icon that is used without one.
    EXPECT_FALSE(controls::msgYesNo(nullptr, QStringLiteral("q"), MessageIcon::Warning));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST(MessageBox, TheHookRecordsEachTextWithItsIcon) {
    controls::MessageBoxHook hook;
    hook.queueAnswer(true);
    controls::msgOk(nullptr, QStringLiteral("a"), MessageIcon::Critical);
    EXPECT_TRUE(controls::msgYesNo(nullptr, QStringLiteral("b")));
    controls::msgOk(nullptr, QStringLiteral("c"));
    EXPECT_EQ(hook.shown(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The last two calls name no icon: a question is recorded with Question, a plain message with
    // Information.
    EXPECT_EQ(hook.icons(),
              (QList<MessageIcon>{MessageIcon::Critical, MessageIcon::Question, MessageIcon::Information}));
}

}  // namespace
