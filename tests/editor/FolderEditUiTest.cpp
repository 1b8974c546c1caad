/*
 * Adds, renames, deletes and drags folders in the address editor's tree and checks what the edits
 * leave behind before and after a save. An edit shows in three places: the tree, a mirror table
 * with one row per node, and a log of old and new paths. The folder rows and the addresses' folder
 * sets keep their values until the register button is pressed; then the sets follow the log and
 * the folder rows follow the tree. Closing the editor instead drops the edits. The helpers work
 * through e, so openEditor() has to come before them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "controls/Tree.h"
#include "controls/Twips.h"
#include "editor/AddressEditor.h"
#include "editor/FolderEditPanel.h"
#include "editor/FolderNameDialog.h"
#include "support/Text.h"
#include "support/TreeText.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// The main window on the folders A (B, C) and D: the editor's tree is r0, A r0r1, B r0r1r2,
// C r0r1r3, D r0r4, so nextNodeNumber starts at 6.
class FolderEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            // A has no row of its own; it exists because two paths run through it. Numbers follow
            // first appearance: A 1, B 2, C 3, D 4.
            for (const char* path : {"A\\B", "A\\C", "D"})
                db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
            inBandD = insertAddress(*db, u("青木"), u("aoki@x.jp"), {}, u("A\\B/D/"));
            inD = insertAddress(*db, u("井上"), u("inoue@x.jp"), {}, u("D/"));
            // AB is not a folder of the tree but resembles A and A\B. Its set must survive the
            // edits, which shows that whole folder names are compared.
            inAB = insertAddress(*db, u("上田"), u("ueda@x.jp"), {}, u("AB/"));
        }
        form = startMainWindow(dir);
    }

    static editor::FolderNameDialog* nameDialog() { return openWindow<editor::FolderNameDialog>("FolderNameDialog"); }

    // Opens the editor with "新規".
    editor::AddressEditor* openEditor() {
        click(form->newButton);
        e = openWindow<editor::AddressEditor>("AddressEditor");
        // Both pointers belong to the open editor, so after it closes they must be fetched again
        // with another openEditor().
        if (e) panel = find<editor::FolderEditPanel>(e, "FolderEditPanel");
        return e;
    }

    QPoint centre(const char* key) { return visibleNodeRect(e->folderTree, u(key)).center(); }
    // The qualification is needed: inside the class the member clickNode hides the free function
    // of the same name.
    void clickNode(const char* key) { testing_support::clickNode(e->folderTree, u(key)); }

    // Types the name into FolderNameDialog and presses its "登録".
    void enterName(const QString& name) {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // statement.
        editor::FolderNameDialog* f = nameDialog();
        ASSERT_TRUE(f);
        f->nameBox->setText(name);
        click(f->registerButton);
        settle();
    }
    void addFolder(const char* name) {
        click(e->addFolderButton);
        enterName(u(name));
    }
    void renameFolder(const char* key, const char* name) {
        // The rename button works on the selected folder, so the click on the node has to come
        // first.
        clickNode(key);
        click(e->renameFolderButton);
        enterName(u(name));
    }

    // A mouse move over the tree with the left button held, as the real mouse sends it.
    void moveHeld(const QPoint& p) {
        QWidget* vp = e->folderTree->viewport();
        // A move has no button that caused it, hence Qt::NoButton; the held left button goes into
        // the button state that follows.
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    // Press on source, move to target with the button held (the tree begins its drag), and the
    // drag's events over the target and the drop, as the running drag delivers them.
    void dragOnto(const char* source, const char* target) {
        // The press sets the source key that the panel remembers and the drop uses, so press,
        // move, drag over and drop must stay in this order. The drop is emitted whether or not the
        // move began a drag.
        const QPoint from = centre(source), to = centre(target);
        QTest::mousePress(e->folderTree->viewport(), Qt::LeftButton, {}, from);
        moveHeld(to);
        Q_EMIT e->folderTree->dragOver(to.x(), to.y(), 2);
        Q_EMIT e->folderTree->dragDrop(to.x(), to.y());
        QTest::mouseRelease(e->folderTree->viewport(), Qt::LeftButton, {}, to);
    }

    // Stores a new address with the register button.
    void save() {
        // The new address is filed in no folder, so a change in the seeded addresses' sets comes
        // from the folder edits alone.
        QTest::keyClicks(e->addressBox, u("new@x.jp"));
        click(e->saveButton);
        settle();
    }

    QStringList rows(const char* sql) { return queryRows(form->db(), u(sql)); }
    // Ordering by ID lets the tests check the order of the rows as well. A folder with subfolders
    // gets no row of its own: A shows through A\B and A\C.
    QStringList folderRows() { return rows("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID"); }
    // Each entry reads "old path|new path". The order matters, because a later entry can start
    // from the result of an earlier one.
    QStringList renameLog() { return rows("SELECT 予備１, 予備２ FROM コード WHERE 区分 = '変換' ORDER BY ID"); }
    QStringList mirror() {
        // The query sets no order, so this list and the expected one are both sorted before they
        // are compared.
        QStringList out = rows("SELECT 予備１, 予備２ FROM 予備１");
        out.sort();
        return out;
    }
    QString setOf(std::int64_t id) { return scalar(form->db(), u("SELECT キー FROM メール WHERE ID = ?"), {id}); }
    QStringList editorTree() { return describe(*e->folderTree, u("r0")); }
    QStringList mainTree() {
        QStringList out;
        for (const QString& top : form->folderTree->topLevelKeys()) out += describe(*form->folderTree, top);
        return out;
    }
    // The mirror as it should be: one row per node of the editor's tree.
    QStringList mirrorOfEditorTree() {
        QStringList out;
        // " r0r4:D" becomes "r0r4|D", the form in which queryRows gives a row. Every colon is
        // replaced, so folder names in these tests must not contain one.
        for (const QString& line : editorTree()) out.append(line.trimmed().replace(u':', u'|'));
        out.sort();
        return out;
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    editor::AddressEditor* e = nullptr;
    editor::FolderEditPanel* panel = nullptr;
    std::int64_t inBandD = 0, inD = 0, inAB = 0;
};

TEST_F(FolderEdit, AddedFoldersTakeKeysFromTheNextNodeNumberAndReachTheMainTreeOnSave) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(panel);
    // The highest number in use is 4, yet the next is 6. FolderMove shows the same step, from 11
    // to 13.
    EXPECT_EQ(e->nextNodeNumber, 6);
    click(e->addFolderButton);
    editor::FolderNameDialog* f = nameDialog();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u("フォルダ追加／変更"));
    EXPECT_EQ(f->size(), QSize(controls::twips(3165), controls::twips(1695)));
    EXPECT_EQ(f->nameBox->geometry(), controls::twipsRect(120, 840, 2895, 270));
    EXPECT_EQ(f->registerButton->text(), u("登録"));
    EXPECT_DOUBLE_EQ(f->promptLabel->font().pointSizeF(), 12);
    // The mode is the dialog's own; the prompt is the only text it shows.
    EXPECT_EQ(f->findChildren<QLabel*>(), QList<QLabel*>{f->promptLabel});
    EXPECT_EQ(f->promptLabel->text(), u("追加するフォルダの名称を入力してください。"));
    EXPECT_EQ(f->mode(), editor::FolderNameDialog::Mode::Add);
    EXPECT_TRUE(f->nameBox->text().isEmpty());
    EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(controls::positionOf(f).left, controls::positionOf(form.get()).left);
    EXPECT_EQ(controls::positionOf(f).top, controls::positionOf(form.get()).top);
    enterName(u("新"));
    EXPECT_FALSE(nameDialog());
    EXPECT_TRUE(e->isEnabled());
    clickNode("r0r1r2");  // whatever is selected, a new folder goes to the top level
    addFolder("A");       // a second top-level A
    // The added folders have the keys r6 and r7, without the r0 in front that loaded ones carry,
    // so a key alone does not tell a node's parent.
    EXPECT_EQ(editorTree(), (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u("  r0r1r3:C"), u(" r0r4:D"),
                                         u(" r6:新"), u(" r7:A")}));
    EXPECT_EQ(e->nextNodeNumber, 8);
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    // An added folder is logged with the same path on both sides, so it leaves the addresses' sets
    // unchanged.
    EXPECT_EQ(renameLog(), (QStringList{u("新|新"), u("A|A")}));
    // Nothing is written to the folders or the addresses before the save.
    EXPECT_EQ(folderRows(), (QStringList{u("A\\B"), u("A\\C"), u("D")}));

    save();
    EXPECT_FALSE(openWindow("AddressEditor"));
    EXPECT_TRUE(form->isEnabled());
    // The second A has no subfolders, so it gets a row of its own beside A\B and A\C.
    EXPECT_EQ(folderRows(), (QStringList{u("A\\B"), u("A\\C"), u("D"), u("新"), u("A")}));
    // The two folders A become one; 新 is in no address and still shows.
    EXPECT_EQ(mainTree(),
              (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u("  r0r1r3:C"), u(" r0r4:D"), u(" r0r5:新"),
                           u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
    EXPECT_EQ(setOf(inBandD), u("A\\B/D/"));
}

TEST_F(FolderEdit, FolderNameDialogRefusesSeparatorsAndTheBlankMarkerAndStaysOpen) {
    ASSERT_TRUE(openEditor());
    click(e->addFolderButton);
    editor::FolderNameDialog* f = nameDialog();
    ASSERT_TRUE(f);
    // A null message stands for a name refused without a word. The log uses a single space as the
    // new path of a deleted folder, so a folder of that name could not be told from a deletion.
    const std::pair<const char*, const char*> cases[] = {
        {"A\\B", "フォルダ名に「\\」と「/」は使えません。"},
        {"A/B", "フォルダ名に「\\」と「/」は使えません。"},
        {" ", "半角スペース１文字だけのフォルダ名は使えません。"},
        {"", nullptr},  // an empty name is just not taken
    };
    for (const auto& [name, message] : cases) {
        // Without this the second case would be compared with the messages of two cases.
        messages.clear();
        f->nameBox->setText(u(name));
        click(f->registerButton);
        EXPECT_EQ(messages.shown(), message ? QStringList{u(message)} : QStringList{}) << name;
        EXPECT_EQ(nameDialog(), f) << name;
    }
    f->close();  // the close box changes nothing
    settle();
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(e->folderTree->count(), 5);
    // A number is used up when a name is accepted, not when the dialog opens.
    EXPECT_EQ(e->nextNodeNumber, 6);
    EXPECT_TRUE(renameLog().isEmpty());
}

TEST_F(FolderEdit, RenameThenMoveKeepsTheNewNameAndTheSaveRewritesTheAddresses) {
    ASSERT_TRUE(openEditor());
    clickNode("r0r4");
    click(e->renameFolderButton);
    ASSERT_TRUE(nameDialog());
    EXPECT_EQ(nameDialog()->promptLabel->text(), u("フォルダ「D」の名称を変更します。"));
    EXPECT_EQ(nameDialog()->mode(), editor::FolderNameDialog::Mode::Rename);
    EXPECT_EQ(nameDialog()->nameBox->text(), u("D"));
    enterName(u("E"));
    renameFolder("r0r1r2", "X");  // a subfolder: its whole path changes
    dragOnto("r0r4", "r0r1");
    // A moved folder keeps its own number behind the key of its new parent: r0r4 dropped onto r0r1
    // becomes r0r1r4.
    EXPECT_EQ(editorTree(),
              (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:X"), u("  r0r1r3:C"), u("  r0r1r4:E")}));
    EXPECT_EQ(e->folderTree->selectedKey(), u("r0r1"));
    EXPECT_TRUE(e->folderTree->isExpanded(e->folderTree->indexOf(u("r0r1"))));
    EXPECT_EQ(e->folderTree->dropHighlight(), QString());
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    // An entry starts from the path as it stood at that moment: D becomes E, and then E, not D,
    // becomes A\E.
    EXPECT_EQ(renameLog(), (QStringList{u("D|E"), u("A\\B|A\\X"), u("E|A\\E")}));

    save();
    // Through the three log entries "A\B/D/" becomes "A\B/E/", then "A\X/E/", then "A\X/A\E/".
    EXPECT_EQ(setOf(inBandD), u("A\\X/A\\E/"));
    EXPECT_EQ(setOf(inD), u("A\\E/"));
    EXPECT_EQ(setOf(inAB), u("AB/"));
    EXPECT_EQ(folderRows(), (QStringList{u("A\\X"), u("A\\C"), u("A\\E")}));
    EXPECT_EQ(mainTree(), (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:X"), u("  r0r1r3:C"), u("  r0r1r4:E"),
                                       u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
}

TEST_F(FolderEdit, DeleteAsksAboutTheFolderAndTakesItsSubfolders) {
    ASSERT_TRUE(openEditor());
    clickNode("r0r1");
    messages.queueAnswer(false);
    click(e->deleteFolderButton);
    EXPECT_EQ(messages.shown(), QStringList{u("フォルダ 'A' を削除します。よろしいですか。")});
    EXPECT_EQ(e->folderTree->count(), 5);
    EXPECT_TRUE(renameLog().isEmpty());

    // The refused question leaves A selected, so the second click asks about the same folder
    // without a new clickNode().
    messages.queueAnswer(true);
    click(e->deleteFolderButton);
    EXPECT_EQ(editorTree(), (QStringList{u("r0:ルート"), u(" r0r4:D")}));
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    // One entry covers the whole subtree: B has none of its own, and still "A\B/D/" shrinks to
    // "D/".
    EXPECT_EQ(renameLog(), QStringList{u("A| ")});
    save();
    EXPECT_EQ(setOf(inBandD), u("D/"));
    EXPECT_EQ(folderRows(), QStringList{u("D")});
}

TEST_F(FolderEdit, AnEmptyTreeLeavesNoFolderRowAndTheMainTreeShowsOnlyItsEntries) {
    ASSERT_TRUE(openEditor());
    for (const char* key : {"r0r1", "r0r4"}) {
        clickNode(key);
        // The answer has to be waiting before the click, because the question comes up while the
        // click is being handled.
        messages.queueAnswer(true);
        click(e->deleteFolderButton);
    }
    save();
    EXPECT_TRUE(folderRows().isEmpty());
    EXPECT_EQ(mainTree(),
              (QStringList{u("r0:ルート"), u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
    // A set that loses its last folder is stored as a single space, not as an empty string.
    EXPECT_EQ(setOf(inBandD), u(" "));
    EXPECT_EQ(setOf(inD), u(" "));
}

TEST_F(FolderEdit, TheWalkWritesAFolderCalledRouteAndTheFoldersAfterIt) {
    ASSERT_TRUE(openEditor());
    // A now bears the same text as the root. A walk that knew the root by its text would lose this
    // folder or end at it, so B and C as well as the later D and Z must still be written.
    renameFolder("r0r1", "ルート");
    addFolder("Z");
    save();
    EXPECT_EQ(folderRows(), (QStringList{u("ルート\\B"), u("ルート\\C"), u("D"), u("Z")}));
    EXPECT_EQ(setOf(inBandD), u("ルート\\B/D/"));
}

TEST_F(FolderEdit, RootOrNothingSelectedAndDropsIntoTheOwnSubtreeChangeNothing) {
    ASSERT_TRUE(openEditor());
    // Qt item views keep the selection and the current index apart. Clearing one leaves the other,
    // so both are reset.
    e->folderTree->clearSelection();
    e->folderTree->setCurrentIndex(QModelIndex());
    click(e->renameFolderButton);
    click(e->deleteFolderButton);
    clickNode("r0");
    click(e->renameFolderButton);
    click(e->deleteFolderButton);
    EXPECT_FALSE(nameDialog());
    EXPECT_TRUE(messages.shown().isEmpty());

    // None of these may move anything. Since dragOnto() emits the drop in any case, the drop
    // itself has to refuse them; in the last one the press and the target are even the same point.
    dragOnto("r0", "r0r4");      // a drag from the root
    dragOnto("r0r1", "r0r1r2");  // into the own subtree
    dragOnto("r0r1", "r0r1");    // onto itself
    // A press on empty space leaves no drag source.
    const QPoint empty(5, e->folderTree->viewport()->height() - 3);
    // The point lies 3 pixels above the viewport's bottom edge and must be below the last node; a
    // tree that fills the viewport would break this.
    ASSERT_EQ(e->folderTree->hitTest(empty), QString());
    QTest::mousePress(e->folderTree->viewport(), Qt::LeftButton, {}, empty);
    // The presses before this one were on r0r1. If that key survived, the drop on r0r4 below would
    // move A into D.
    EXPECT_EQ(panel->dragKey(), QString());
    moveHeld(centre("r0r4"));
    Q_EMIT e->folderTree->dragOver(centre("r0r4").x(), centre("r0r4").y(), 2);
    Q_EMIT e->folderTree->dragDrop(centre("r0r4").x(), centre("r0r4").y());
    QTest::mouseRelease(e->folderTree->viewport(), Qt::LeftButton, {}, centre("r0r4"));

    EXPECT_EQ(editorTree(),
              (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u("  r0r1r3:C"), u(" r0r4:D")}));
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    EXPECT_TRUE(renameLog().isEmpty());
    EXPECT_EQ(e->folderTree->dropHighlight(), QString());
}

TEST_F(FolderEdit, DragOverTheOwnSubtreeShowsNoHighlight) {
    ASSERT_TRUE(openEditor());
    QTest::mousePress(e->folderTree->viewport(), Qt::LeftButton, {}, centre("r0r1"));
    EXPECT_EQ(panel->dragKey(), u("r0r1"));
    const QPoint b = centre("r0r1r2"), d = centre("r0r4");
    // D is highlighted first, so the empty result over B shows that a mark is taken away and not
    // merely never set.
    panel->highlightDropTarget(d.x(), d.y(), 2);
    EXPECT_EQ(e->folderTree->dropHighlight(), u("r0r4"));
    panel->highlightDropTarget(b.x(), b.y(), 2);
    EXPECT_EQ(e->folderTree->dropHighlight(), QString());
    QTest::mouseRelease(e->folderTree->viewport(), Qt::LeftButton, {}, centre("r0r1"));
}

TEST_F(FolderEdit, AfterADoubleClickTheFirstMoveStartsNoDrag) {
    ASSERT_TRUE(openEditor());
    QSignalSpy drags(e->folderTree, &controls::Tree::dragStarted);
    QWidget* vp = e->folderTree->viewport();
    // 40 pixels from the press is enough to begin a drag, while the one-pixel move below is not.
    const QPoint d = centre("r0r4"), far = d + QPoint(0, 40);
    QTest::mousePress(vp, Qt::LeftButton, {}, d);
    moveHeld(d + QPoint(1, 0));  // a wobble is still a click
    EXPECT_EQ(drags.count(), 0);
    moveHeld(far);
    EXPECT_EQ(drags.count(), 1);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, far);

    // A real double click also sends a full press and release before its double-click event.
    QTest::mousePress(vp, Qt::LeftButton, {}, d);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, d);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, d, vp->mapToGlobal(d), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    EXPECT_TRUE(panel->dblClicked());
    // The first move after a double click is used up clearing the flag. The next one is a single
    // pixel further and does start a drag, so the distance counts from the press and not from the
    // previous move.
    moveHeld(far);
    EXPECT_EQ(drags.count(), 1);
    EXPECT_FALSE(panel->dblClicked());
    moveHeld(far + QPoint(0, 1));
    EXPECT_EQ(drags.count(), 2);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, far);
    // Other buttons start nothing.
    panel->startDragging(2, 0, far.x(), far.y());
    EXPECT_EQ(drags.count(), 2);
}

TEST_F(FolderEdit, CloseBoxDiscardsTheFolderEdits) {
    ASSERT_TRUE(openEditor());
    addFolder("新");
    renameFolder("r0r4", "E");
    dragOnto("r0r1r2", "r0r4");
    // An addition, a rename and a move are all pending here; closing without registering must
    // leave the folder rows, the sets and the main tree as seeded.
    e->close();
    settle();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(folderRows(), (QStringList{u("A\\B"), u("A\\C"), u("D")}));
    EXPECT_EQ(setOf(inBandD), u("A\\B/D/"));
    EXPECT_EQ(mainTree(), (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u("  r0r1r3:C"), u(" r0r4:D"),
                                       u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
    // The next visit starts a new log.
    ASSERT_TRUE(openEditor());
    EXPECT_TRUE(renameLog().isEmpty());
    EXPECT_EQ(e->folderTree->count(), 5);
}

// Moves on a tree with two-digit numbers: A r0r1 (B r0r1r2, Z r0r1r11), X1..X8 r0r3..r0r10.
class FolderMove : public FolderEdit {
  protected:
    // Replaces the base SetUp without calling it, so the A to D tree is not built and inD and inAB
    // stay 0. A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on
    // an open editor.
    void SetUp() override {
        {
            auto db = dir.createDb();
            QStringList paths{u("A\\B")};
            for (int i = 1; i <= 8; ++i) paths.append(u("X%1").arg(i));
            // Added after the X folders, Z gets the number 11 although it sits beside B under A.
            paths.append(u("A\\Z"));
            for (const QString& p : paths) db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {p});
            inBandD = insertAddress(*db, u("青木"), u("aoki@x.jp"), {}, u("A\\Z/X8/"));
        }
        form = startMainWindow(dir);
        ASSERT_TRUE(openEditor());
    }
    QStringList under(const char* key) { return describe(*e->folderTree, u(key)); }
};

TEST_F(FolderMove, TheSubtreeMovesWithItsOrderAndLeavesTheLongerNumberAlone) {
    // The key r0r10 starts with the text r0r1 but is not below it. A move that matched keys by
    // bare prefix would carry X8 along with A.
    ASSERT_EQ(e->folderTree->text(u("r0r10")), u("X8"));
    dragOnto("r0r1", "r0r3");
    EXPECT_FALSE(e->folderTree->contains(u("r0r1")));
    EXPECT_EQ(under("r0r3"), (QStringList{u("r0r3:X1"), u(" r0r3r1:A"), u("  r0r3r1r2:B"), u("  r0r3r1r11:Z")}));
    EXPECT_EQ(e->folderTree->parentKey(u("r0r10")), u("r0"));
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    // A single entry for A also moves the addresses in its subfolders: "A\Z/X8/" becomes
    // "X1\A\Z/X8/".
    EXPECT_EQ(renameLog(), QStringList{u("A|X1\\A")});
    save();
    EXPECT_EQ(setOf(inBandD), u("X1\\A\\Z/X8/"));
    // The rows follow the tree: X1 is now the first top-level folder, so the two paths below it
    // come before X2.
    EXPECT_EQ(folderRows().mid(0, 3), (QStringList{u("X1\\A\\B"), u("X1\\A\\Z"), u("X2")}));
}

TEST_F(FolderMove, ADropOntoTheOwnParentTakesAFreshNumberAndGoesLast) {
    const int next = e->nextNodeNumber;
    EXPECT_EQ(next, 13);
    // With its old number B would get the key r0r1r2 again, so it takes 13 and goes behind Z. Its
    // path stays the same, which is why both sides of the log entry are equal.
    dragOnto("r0r1r2", "r0r1");
    EXPECT_EQ(under("r0r1"), (QStringList{u("r0r1:A"), u(" r0r1r11:Z"), u(" r0r1r13:B")}));
    EXPECT_EQ(e->nextNodeNumber, 14);
    EXPECT_EQ(renameLog(), QStringList{u("A\\B|A\\B")});
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
    // A top-level folder dropped onto the root goes to the end of the top level.
    dragOnto("r0r1", "r0");
    // A takes the fresh number 14 while its children keep theirs: r0r1r11 becomes r0r14r11.
    EXPECT_EQ(e->folderTree->lastSiblingKey(u("r0r3")), u("r0r14"));
    EXPECT_EQ(under("r0r14"), (QStringList{u("r0r14:A"), u(" r0r14r11:Z"), u(" r0r14r13:B")}));
    save();
    // A is now the last top-level folder and Z still precedes B, so the new order survives the
    // save.
    EXPECT_EQ(folderRows().last(2), (QStringList{u("A\\Z"), u("A\\B")}));
}

TEST_F(FolderMove, ASubfolderDeletedBeforeItsParentMovesDoesNotComeBack) {
    clickNode("r0r1r2");
    messages.queueAnswer(true);
    click(e->deleteFolderButton);
    // A moves under X2 after B is gone. The subtree has to be built from the nodes that remain, in
    // the tree and in the mirror alike.
    dragOnto("r0r1", "r0r4");
    EXPECT_EQ(under("r0r4"), (QStringList{u("r0r4:X2"), u(" r0r4r1:A"), u("  r0r4r1r11:Z")}));
    EXPECT_EQ(mirror(), mirrorOfEditorTree());
}

}  // namespace
