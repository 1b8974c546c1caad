/*
 * Opens the address editor from a running main window and checks what happens to unfinished input
 * when the editor or its folder name dialog closes. The fixture starts each test with one folder
 * and one address in a new database. The tests then work through the widgets and read the outcome
 * back from the windows and by SQL. A message box hook stands in for the user: answers are queued
 * before the close that raises the question, and the shown texts are compared as a whole list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "editor/FolderNameDialog.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

const QString kSaveQuestion = u("変更を保存しますか。");

// Japanese text arrives through the input method, committed at the cursor.
void typeJapanese(QWidget* box, const QString& text) {
    // sendEvent delivers the event before it returns and takes no ownership, so a local event is
    // enough and the box holds the text when the helper ends.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// The main window on one folder 総務部 with one address in it.
class UnsavedWork : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            // The inner block ends the life of this handle before startMainWindow runs, so the
            // rows are in place when the window first reads them.
            auto db = dir.createDb();
            db->execute(u("INSERT INTO コード (キー,区分) VALUES('総務部','メール')"));
            // The address stores its folder as a path with a closing slash (総務部/), while the コード
            // row holds the bare name.
            insertAddress(*db, u("山田"), u("yamada@x.jp"), u("やまだ"), u("総務部/"));
        }
        form = startMainWindow(dir);
        list = find<controls::Grid>(form.get(), "addressList");
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT, or ends with the editor open, leaves windows
        // behind. The name dialog goes first because it was opened from the editor, and No is
        // queued in case closing asks.
        for (const char* name : {"FolderNameDialog", "AddressEditor"})
            if (QWidget* w = openWindow(name)) {
                messages.queueAnswer(controls::Answer::No);
                w->close();
            }
        settle();
    }

    static editor::AddressEditor* editorWindow() { return openWindow<editor::AddressEditor>("AddressEditor"); }
    static editor::FolderNameDialog* nameDialog() { return openWindow<editor::FolderNameDialog>("FolderNameDialog"); }
    // The ASSERT leaves only this helper when it fails: the failure is recorded, but the calling
    // test carries on.
    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    editor::AddressEditor* clickNew() {
        click(form->newButton);
        return editorWindow();
    }
    // Returns the single result as text, so it serves for columns such as アドレス as well as for
    // counts, and numbers are compared as strings.
    QString count(const char* sql) { return scalar(form->db(), u(sql)); }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    // Declared after dir and messages, so it is destroyed before the hook and the data directory
    // it runs on.
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
};

TEST_F(UnsavedWork, TypingRightAfterOpeningGoesIntoTheName) {
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    activate(e);
    // The keys go to whatever has the focus, not to nameBox directly; otherwise the test would
    // pass even if the editor opened with the focus elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), u("suzuki"));
    EXPECT_EQ(e->nameBox->text(), u("suzuki"));
    e->close();
    settle();

    doubleClickRow(list, 1);
    e = editorWindow();
    ASSERT_TRUE(e);
    activate(e);
    EXPECT_EQ(QApplication::focusWidget(), e->nameBox);
}

// Escape and the close box ask the same question; each answer does what it says.
TEST_F(UnsavedWork, ClosingWithTypedTextAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        bool byEscape;
        controls::Answer answer;
        bool stillOpen;
    };
    const Case cases[] = {
        {true, controls::Answer::Yes, false},   {false, controls::Answer::Yes, false},
        {true, controls::Answer::No, false},    {false, controls::Answer::No, false},
        {true, controls::Answer::Cancel, true}, {false, controls::Answer::Cancel, true},
    };
    // Counts the Yes answers and also numbers the addresses: the two Yes cases save new0 and new1,
    // the other four type new2 and save nothing, so the table ends at 1 + 2 = 3 rows.
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byEscape ? "Escape" : "close box");
        SCOPED_TRACE(static_cast<int>(c.answer));
        messages.clear();
        editor::AddressEditor* e = clickNew();
        ASSERT_TRUE(e);
        typeJapanese(e->nameBox, u("新人"));
        QTest::keyClicks(e->addressBox, u("new%1@x.jp").arg(added));
        messages.queueAnswer(c.answer);
        if (c.byEscape)
            QTest::keyClick(e->addressBox, Qt::Key_Escape);
        else
            e->close();
        settle();
        EXPECT_EQ(messages.shown(), QStringList{kSaveQuestion});
        EXPECT_EQ(editorWindow() != nullptr, c.stillOpen);
        if (c.answer == controls::Answer::Yes) ++added;
        EXPECT_EQ(count("SELECT count(*) FROM メール"), QString::number(1 + added));
        // After Cancel the editor must still hold the text and block the main window. It is then
        // closed with No so that the next case starts without an editor.
        if (c.stillOpen) {
            EXPECT_EQ(e->nameBox->text(), u("新人"));
            EXPECT_FALSE(form->isEnabled());
            messages.queueAnswer(controls::Answer::No);
            e->close();
            settle();
        }
        EXPECT_TRUE(form->isEnabled());
    }
    EXPECT_EQ(added, 2);
    EXPECT_EQ(count("SELECT count(*) FROM メール WHERE 名前 = '新人'"), u("2"));
}

TEST_F(UnsavedWork, NothingChangedClosesWithoutAQuestionAndYesKeepsTheRegistersChecks) {
    doubleClickRow(list, 1);
    editor::AddressEditor* e = editorWindow();
    ASSERT_TRUE(e);
    QTest::keyClick(e->nameBox, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editorWindow());
    EXPECT_TRUE(messages.shown().isEmpty());

    // はい with the address emptied: the register's own message, and the editor stays.
    doubleClickRow(list, 1);
    e = editorWindow();
    ASSERT_TRUE(e);
    e->addressBox->clear();
    messages.queueAnswer(controls::Answer::Yes);
    QTest::keyClick(e->nameBox, Qt::Key_Escape);
    settle();
    EXPECT_EQ(messages.shown(), (QStringList{kSaveQuestion, u("アドレスが入力されていません。")}));
    EXPECT_EQ(editorWindow(), e);
    // The rejected save must leave the stored row alone, although the box is empty.
    EXPECT_EQ(count("SELECT アドレス FROM メール"), u("yamada@x.jp"));
}

// A folder renamed in the editor and the editor closed: はい carries the rename into the address
// and the main tree, いいえ keeps the address where it was.
TEST_F(UnsavedWork, ClosingAfterAFolderRenameAsksAndYesCarriesItIntoTheAddresses) {
    // No has to come first: it leaves the folder as 総務部 for the second pass, whereas Yes renames
    // it for good.
    for (const controls::Answer answer : {controls::Answer::No, controls::Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        messages.clear();
        doubleClickRow(list, 1);
        editor::AddressEditor* e = editorWindow();
        ASSERT_TRUE(e);
        clickNode(e->folderTree, u("r0r1"));
        click(e->renameFolderButton);
        ASSERT_TRUE(nameDialog());
        nameDialog()->nameBox->setText(u("管理部"));
        click(nameDialog()->registerButton);
        settle();
        ASSERT_FALSE(nameDialog());
        messages.queueAnswer(answer);
        // No box was edited, so the rename alone has to raise the question.
        QTest::keyClick(e->nameBox, Qt::Key_Escape);
        settle();
        EXPECT_EQ(messages.shown(), QStringList{kSaveQuestion});
        EXPECT_FALSE(editorWindow());
        const bool saved = answer == controls::Answer::Yes;
        EXPECT_EQ(count("SELECT キー FROM メール"), saved ? u("管理部/") : u("総務部/"));
        EXPECT_EQ(form->folderTree->text(u("r0r1")), saved ? u("管理部") : u("総務部"));
    }
}

TEST_F(UnsavedWork, TheNameWindowsCancelChangesNothing) {
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    clickNode(e->folderTree, u("r0r1"));
    click(e->renameFolderButton);
    editor::FolderNameDialog* f = nameDialog();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cancelButton->text(), u("キャンセル"));
    f->nameBox->setText(u("管理部"));
    click(f->cancelButton);
    settle();
    EXPECT_FALSE(nameDialog());
    // The editor must be usable again once the dialog is gone, or the Escape below would not reach
    // it.
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(e->folderTree->text(u("r0r1")), u("総務部"));
    EXPECT_EQ(count("SELECT count(*) FROM コード WHERE キー = '管理部'"), u("0"));
    QTest::keyClick(e->nameBox, Qt::Key_Escape);  // nothing to ask about: the rename never happened
    settle();
    EXPECT_FALSE(editorWindow());
    EXPECT_TRUE(messages.shown().isEmpty());
}

}  // namespace
