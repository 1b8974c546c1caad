#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/TrashActions.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// 青木 filed in 友人 with a detail link, 井上 and 上田 plain.
class TrashUi : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            db->execute(u("INSERT INTO コード (キー,区分) VALUES('友人','メール')"));
            aoki = insertAddress(*db, u("青木"), u("aoki@x.jp"), u("あおき"), u("友人/"));
            db->execute(u("UPDATE メール SET 予備１ = '7' WHERE ID = ?"), {aoki});
            insertAddress(*db, u("井上"), u("inoue@x.jp"), u("いのうえ"));
            insertAddress(*db, u("上田"), u("ueda@x.jp"), u("うえだ"));
        }
        form = startMainWindow(dir);
        grid = form->addressList;
        // Keys reach the shortcuts of the active window only.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QStringList listed() const {
        QStringList out;
        for (int r = 1; r < shownRows(grid); ++r) out.append(shownText(grid, r, 0));
        return out;
    }
    QString count() const { return form->countLabel->text(); }
    void showTrash() { clickNode(form->folderTree, u("rrrr0")); }
    void showAll() { clickNode(form->folderTree, u("r0")); }
    // The undo entry's text as the list's menu shows it.
    QString undoText() {
        form->trash().updateActions();
        return form->trash().undoAction()->text();
    }
    // The list's menu opened on the list and closed again, as a right click and Escape do.
    void openAndCloseMenu() {
        QMenu* menu = form->trash().menu();
        menu->popup(grid->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        menu->close();
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* grid = nullptr;
    std::int64_t aoki = 0;
};

TEST_F(TrashUi, TheEditorsDeleteMovesToTheTrashWhereRestoreGivesTheAddressBackWhole) {
    const QStringList row = queryRows(form->db(), u("SELECT * FROM メール WHERE ID = 1"));
    doubleClickRow(grid, 1);
    auto* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e);
    messages.queueAnswer(true);
    click(e->deleteButton);
    settle();
    EXPECT_EQ(messages.shown(), QStringList{u("青木 <aoki@x.jp>\nデータを１件削除します。よろしいですか。")});
    EXPECT_EQ(listed(), (QStringList{u("井上"), u("上田")}));
    EXPECT_EQ(undoText(), u("『青木』の削除を元に戻す"));

    // In no other view and no search.
    form->searchBox->setText(u("aoki"));
    click(form->searchButton);
    EXPECT_EQ(count(), u("0件"));
    clickNode(form->folderTree, u("r0r1"));
    clickNode(form->folderTree, u("r0r1"));
    EXPECT_EQ(count(), u("0件"));

    showTrash();
    EXPECT_EQ(listed(), QStringList{u("青木")});
    EXPECT_EQ(count(), u("1件"));
    form->trash().updateActions();
    EXPECT_FALSE(form->trash().undoAction()->text().isEmpty());
    grid->markRow(0);
    form->trash().restoreMarked();
    EXPECT_EQ(count(), u("0件"));
    EXPECT_EQ(queryRows(form->db(), u("SELECT * FROM メール WHERE ID = 1")), row);
    showAll();
    EXPECT_EQ(listed(), (QStringList{u("青木"), u("井上"), u("上田")}));
    EXPECT_EQ(undoText(), u("『青木』の復元を元に戻す"));
}

TEST_F(TrashUi, DeleteOnMarkedRowsAsksAndCtrlZTakesItBack) {
    grid->setFocus();
    clickRow(grid, 1);
    clickRow(grid, 2, Qt::ShiftModifier);
    messages.queueAnswer(false);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(messages.shown(), QStringList{u("データを2件削除します。よろしいですか。")});
    EXPECT_EQ(count(), u("3件"));

    messages.queueAnswer(true);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(listed(), QStringList{u("上田")});
    EXPECT_EQ(undoText(), u("2件の削除を元に戻す"));

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(listed(), (QStringList{u("青木"), u("井上"), u("上田")}));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(listed(), QStringList{u("上田")});

    // In the trash, Delete deletes for good, after its own question; the last one empties it.
    showTrash();
    messages.clear();
    grid->setFocus();
    clickRow(grid, 1);
    messages.queueAnswer(true);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(messages.shown(),
              QStringList{u("ゴミ箱のデータを1件完全に削除します。元に戻せません。よろしいですか。")});
    EXPECT_EQ(count(), u("1件"));
    messages.queueAnswer(true);
    form->trash().emptyTrash();
    EXPECT_EQ(messages.shown().last(), u("ゴミ箱を空にします（1件）。元に戻せません。よろしいですか。"));
    EXPECT_EQ(count(), u("0件"));
    // What the undo would bring back is gone for good: the step is cut with a word, nothing comes back.
    messages.clear();
    form->trash().undo();
    EXPECT_EQ(messages.shown(), QStringList{u("この操作の後にアドレスが変更されたため、元に戻せません。")});
    showAll();
    EXPECT_EQ(listed(), QStringList{u("上田")});
}

// Ctrl+Z takes back every new step, also one made outside the list's own menu: after the menu
// showed nothing to undo, the editor's 削除 can be taken back with the key at once.
TEST_F(TrashUi, CtrlZTakesBackAStepMadeInTheEditorAfterAnUndoLeftNothing) {
    grid->setFocus();
    clickRow(grid, 3);
    messages.queueAnswer(true);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(listed(), (QStringList{u("青木"), u("井上"), u("上田")}));
    // The menu shows that nothing is left to undo, with its entry off, and closes again.
    QMenu* menu = form->trash().menu();
    menu->popup(grid->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(form->trash().undoAction()->text(), u("元に戻せる操作はありません"));
    EXPECT_FALSE(form->trash().undoAction()->isEnabled());
    menu->close();

    doubleClickRow(grid, 1);
    auto* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e);
    messages.queueAnswer(true);
    click(e->deleteButton);
    settle();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(listed(), (QStringList{u("井上"), u("上田")}));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(listed(), (QStringList{u("青木"), u("井上"), u("上田")}));
}

// A trashed row is no address: it moves into no selection and opens no editor.
// The menu hides the entries its view does not offer; the keys still do in each view what they do
// there, whichever view the menu was opened in last.
TEST_F(TrashUi, TheDeleteKeysWorkAfterTheMenuWasOpenedInEitherView) {
    grid->markRow(0);
    messages.queueAnswer(true);
    form->trash().deleteMarked();  // 青木 goes to the trash
    const QString forGood = u("ゴミ箱のデータを1件完全に削除します。元に戻せません。よろしいですか。");
    const QString toTrash = u("井上 <inoue@x.jp>\nデータを１件削除します。よろしいですか。");
    const struct {
        bool menuInTrash;
        bool keyInTrash;
        Qt::KeyboardModifiers modifiers;
        QStringList asked;
    } cases[] = {
        {true, true, Qt::NoModifier, {forGood}},     {false, true, Qt::NoModifier, {forGood}},
        {false, true, Qt::ShiftModifier, {forGood}}, {true, false, Qt::NoModifier, {toTrash}},
        {true, false, Qt::ShiftModifier, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu in the trash " << c.menuInTrash << ", key in the trash "
                                        << c.keyInTrash << ", shift " << (c.modifiers == Qt::ShiftModifier));
        c.menuInTrash ? showTrash() : showAll();
        openAndCloseMenu();
        c.keyInTrash ? showTrash() : showAll();
        grid->setFocus();
        clickRow(grid, 1);
        messages.clear();
        messages.queueAnswer(false);
        QTest::keyClick(grid, Qt::Key_Delete, c.modifiers);
        EXPECT_EQ(messages.shown(), c.asked);
    }
}

TEST_F(TrashUi, TrashedRowsGoToNoSelectionAndOpenNoEditor) {
    grid->markRow(0);
    messages.queueAnswer(true);
    form->trash().deleteMarked();
    showTrash();
    ASSERT_EQ(count(), u("1件"));
    click(form->addAllButton);
    grid->markRow(0);
    click(form->addMarkedButton);
    EXPECT_EQ(scalar(form->db(), u("SELECT count(*) FROM クローン")), u("0"));
    doubleClickRow(grid, 1);
    EXPECT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));
}

TEST_F(TrashUi, TheListsMenuOffersWhatTheViewAllows) {
    form->trash().updateActions();
    QMenu* menu = form->trash().menu();
    QStringList visible;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) visible << a->text();
    EXPECT_EQ(visible, (QStringList{u("削除"), u("元に戻せる操作はありません"), u("やり直せる操作はありません")}));
    showTrash();
    form->trash().updateActions();
    visible.clear();
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) visible << a->text();
    EXPECT_EQ(visible, (QStringList{u("元に戻す"), u("完全に削除"), u("ゴミ箱を空にする"),
                                    u("元に戻せる操作はありません"), u("やり直せる操作はありません")}));
}

}  // namespace
