/*
 * Drives the main window and the address editor by clicks to check that a folder change saved with
 * 登録 can be undone and redone. Each test renames D to E while registering a new address, then
 * compares snapshots of the folder sets and the folder list taken around the undo. An address
 * changed in between makes the undo refuse.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "editor/FolderNameDialog.h"
#include "mainwin/TrashActions.h"
#include "support/Text.h"
#include "support/TreeText.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// The folders A\B and D; 青木 in A\B and D, 井上 in D.
class FolderUndo : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            // Lives only in this block, so the connection is closed before startMainWindow gets
            // the directory.
            auto db = dir.createDb();
            for (const char* path : {"A\\B", "D"})
                db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
            aoki = insertAddress(*db, u("青木"), u("aoki@x.jp"), {}, u("A\\B/D/"));
            inoue = insertAddress(*db, u("井上"), u("inoue@x.jp"), {}, u("D/"));
        }
        form = startMainWindow(dir);
    }
    // "新規", D renamed to E in the editor's tree, and "登録" of a new address.
    void renameDAndRegister() {
        click(form->newButton);
        auto* e = openWindow<editor::AddressEditor>("AddressEditor");
        ASSERT_TRUE(e);
        // A and B took r0r1 and r0r1r2, so D is r0r3.
        clickNode(e->folderTree, u("r0r3"));
        click(e->renameFolderButton);
        auto* name = openWindow<editor::FolderNameDialog>("FolderNameDialog");
        ASSERT_TRUE(name);
        name->nameBox->setText(u("E"));
        click(name->registerButton);
        settle();
        QTest::keyClicks(e->addressBox, u("new@x.jp"));
        click(e->saveButton);
        settle();
    }
    QStringList state() {
        // The limit on ID leaves out the address that renameDAndRegister adds, so a snapshot holds
        // just 青木, 井上 and the folder list.
        return queryRows(form->db(), u("SELECT ID, キー FROM メール WHERE ID <= 2 UNION ALL SELECT 'list', キー FROM "
                                       "コード WHERE 区分 = 'メール'"));
    }
    QStringList mainTree() {
        QStringList out;
        for (const QString& top : form->folderTree->topLevelKeys()) out += describe(*form->folderTree, top);
        return out;
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    // Declared after the directory and the hook, so the window is destroyed while both still
    // exist.
    std::unique_ptr<app::MainWindow> form;
    std::int64_t aoki = 0, inoue = 0;
};

TEST_F(FolderUndo, AFolderRewriteByRegisterIsTakenBackAndDoneAgain) {
    const QStringList before = state();
    const QStringList treeBefore = mainTree();
    renameDAndRegister();
    const QStringList after = state();
    ASSERT_EQ(after, (QStringList{u("1|A\\B/E/"), u("2|E/"), u("list|A\\B"), u("list|E")}));
    mainwin::TrashActions& trash = form->trash();
    trash.updateActions();
    EXPECT_EQ(trash.undoAction()->text(), u("フォルダの変更を元に戻す"));
    trash.undo();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(mainTree(), treeBefore);
    trash.redo();
    EXPECT_EQ(state(), after);
}

TEST_F(FolderUndo, AnAddressEditedSinceStopsTheUndo) {
    renameDAndRegister();
    // Changes 井上's set from the E/ that the register left, so the row no longer matches the result
    // of that step.
    form->db().execute(u("UPDATE メール SET キー = 'A\\B/' WHERE ID = ?"), {inoue});
    const QStringList edited = state();
    form->trash().undo();
    EXPECT_EQ(messages.shown().last(), u("この操作の後にアドレスが変更されたため、元に戻せません。"));
    // The refusal is whole: 青木's set and the folder list, which this edit did not touch, keep E as
    // well.
    EXPECT_EQ(state(), edited);
}

}  // namespace
