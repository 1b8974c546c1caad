#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "editor/FolderNameDialog.h"
#include "mainwin/AddressListPanel.h"
#include "support/GridCells.h"
#include "support/UiMainWindow.h"
#include "tree/FolderTree.h"

using namespace testing_support;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Japanese text arrives through the input method, committed at the cursor over any selection.
void typeJapanese(QWidget* box, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// The tree in preorder as "key:text", children indented by their depth.
QStringList describe(const controls::Tree& t, const QString& key, int depth = 0) {
    QStringList out{QString(depth, u' ') + key + u':' + t.text(key)};
    for (const tree::ChildNode& c : tree::childNodes(t.nodes(), key)) out += describe(t, c.key, depth + 1);
    return out;
}

// The folders as the editor's tree numbers them:
//   友人 r0r1 (幼なじみ r0r1r2, 同僚 r0r1r3), 学校 r0r4 (友人 r0r4r5 (幼なじみ r0r4r5r6), 先生 r0r4r7),
//   家族 r0r8.
class EditorRoughEdges : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            for (const char* path : {"友人\\幼なじみ", "友人\\同僚", "学校\\友人\\幼なじみ", "学校\\先生", "家族"})
                db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
            suzuki = insertAddress(*db, u("鈴木"), u("suzuki@x.jp"), {}, u("友人/"));
            sato = insertAddress(*db, u("佐藤"), u("sato@x.jp"), {}, u("友人/学校\\友人/"));
            tanaka = insertAddress(*db, u("田中"), u("tanaka@x.jp"), {}, u("家族/"));
        }
        form = startMainWindow(dir);
    }

    void TearDown() override {
        // FolderNameDialog first: the editor refuses to close while it is open.
        for (const char* name : {"FolderNameDialog", "AddressEditor"})
            if (QWidget* w = topLevel(name)) w->close();
        settle();
    }

    static QWidget* topLevel(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u(name) && w->isVisible()) return w;
        return nullptr;
    }
    static editor::FolderNameDialog* nameDialog() {
        return qobject_cast<editor::FolderNameDialog*>(topLevel("FolderNameDialog"));
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Opens the editor with "新規".
    editor::AddressEditor* openEditor() {
        click(form->newButton);
        e = qobject_cast<editor::AddressEditor*>(topLevel("AddressEditor"));
        return e;
    }

    static QPoint centre(controls::Tree* t, const char* key) {
        t->ensureVisible(u(key));
        return t->visualRect(t->indexOf(u(key))).center();
    }
    void clickNode(const char* key) {
        QTest::mouseClick(e->folderTree->viewport(), Qt::LeftButton, {}, centre(e->folderTree, key));
    }
    void clickMainNode(const char* key) {
        QTest::mouseClick(form->folderTree->viewport(), Qt::LeftButton, {}, centre(form->folderTree, key));
    }

    // Renames through "名称変更": the box starts with the old name, which typing replaces.
    void renameFolder(const char* key, const char* name) {
        clickNode(key);
        click(e->renameFolderButton);
        ASSERT_TRUE(nameDialog());
        typeJapanese(nameDialog()->nameBox, u(name));
        QTest::keyClick(nameDialog()->nameBox, Qt::Key_Return);
        settle();
    }

    // Stores the new address with the register button.
    void save() {
        typeJapanese(e->nameBox, u("新人"));
        QTest::keyClicks(e->addressBox, u("new@x.jp"));
        click(e->saveButton);
        settle();
    }

    QStringList renameLog() {
        QStringList out;
        for (const store::Row& r :
             form->db().query(u("SELECT 予備１, 予備２ FROM コード WHERE 区分 = '変換' ORDER BY ID")))
            out.append(r[0].toText() + u'|' + r[1].toText());
        return out;
    }
    QStringList editorTree() { return describe(*e->folderTree, u("r0")); }
    QStringList mainTree() {
        QStringList out;
        for (const QString& top : form->folderTree->topLevelKeys()) out += describe(*form->folderTree, top);
        return out;
    }
    QStringList rows(const char* sql) { return queryRows(form->db(), u(sql)); }
    QStringList sortedMirror() {
        QStringList out = rows("SELECT 予備１, 予備２ FROM 予備１");
        out.sort();
        return out;
    }
    // The mirror as it should be: one row per node of the editor's tree.
    QStringList mirrorOfEditorTree() {
        QStringList out;
        for (const QString& line : editorTree()) out.append(line.trimmed().replace(u':', u'|'));
        out.sort();
        return out;
    }
    QString setOf(std::int64_t id) { return scalar(form->db(), u("SELECT キー FROM メール WHERE ID = ?"), {id}); }
    QStringList slotTexts() {
        QStringList out;
        for (int r = 1; r <= record::kSlotCount; ++r) out.append(shownText(e->folderSlotList, r, 0));
        while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    void fileIn(const char* key) {
        clickNode(key);
        click(e->fileInFolderButton);
    }

    // Press on source, move to target with the button held (the tree begins its drag), and the
    // drag's events over the target and the drop, as the running drag delivers them.
    void dragOnto(const char* source, const char* target) {
        controls::Tree* t = e->folderTree;
        const QPoint from = centre(t, source), to = centre(t, target);
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, t->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &move);
        Q_EMIT t->dragOver(to.x(), to.y(), 2);
        Q_EMIT t->dragDrop(to.x(), to.y());
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, to);
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    editor::AddressEditor* e = nullptr;
    std::int64_t suzuki = 0, sato = 0, tanaka = 0;
};

// ---- the folder name window and the keyboard ----

TEST_F(EditorRoughEdges, RenameStartsWithTheNameSelectedAndEnterRegisters) {
    ASSERT_TRUE(openEditor());
    clickNode("r0r4");
    click(e->renameFolderButton);
    editor::FolderNameDialog* f = nameDialog();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nameBox->text(), u("学校"));
    EXPECT_EQ(f->nameBox->selectedText(), u("学校"));
    EXPECT_EQ(f->focusWidget(), f->nameBox);
    // The cursor keys edit the name in place rather than retyping it.
    QTest::keyClick(f->nameBox, Qt::Key_End);
    QTest::keyClick(f->nameBox, Qt::Key_Left);
    typeJapanese(f->nameBox, u("小"));
    EXPECT_EQ(f->nameBox->text(), u("学小校"));
    QTest::keyClick(f->nameBox, Qt::Key_Home);
    QTest::keyClick(f->nameBox, Qt::Key_Delete);
    typeJapanese(f->nameBox, u("中"));
    QTest::keyClick(f->nameBox, Qt::Key_Enter);  // the keypad's Enter counts too
    settle();
    EXPECT_FALSE(nameDialog());
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(e->folderTree->text(u("r0r4")), u("中小校"));
    EXPECT_EQ(renameLog(), QStringList{u("学校|中小校")});

    // Typing over the selected name replaces it.
    renameFolder("r0r8", "親族");
    EXPECT_EQ(e->folderTree->text(u("r0r8")), u("親族"));
    EXPECT_EQ(renameLog(), (QStringList{u("学校|中小校"), u("家族|親族")}));
}

TEST_F(EditorRoughEdges, EscapeClosesTheNameWindowAndEnterKeepsItsChecks) {
    ASSERT_TRUE(openEditor());
    click(e->addFolderButton);
    editor::FolderNameDialog* f = nameDialog();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->nameBox->text().isEmpty());    // a new folder starts with an empty name
    QTest::keyClick(f->nameBox, Qt::Key_Return);  // an empty name is not taken
    EXPECT_EQ(nameDialog(), f);
    QTest::keyClicks(f->nameBox, u("A/B"));
    QTest::keyClick(f->nameBox, Qt::Key_Return);
    EXPECT_EQ(messages.shown(), QStringList{u("フォルダ名に「\\」と「/」は使えません。")});
    EXPECT_EQ(nameDialog(), f);
    QTest::keyClick(f->nameBox, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(nameDialog());
    EXPECT_TRUE(e->isEnabled());
    EXPECT_TRUE(renameLog().isEmpty());
    EXPECT_EQ(e->folderTree->count(), 9);

    // Escape from a rename leaves the folder's name as it was, also with the focus on the button.
    clickNode("r0r1");
    click(e->renameFolderButton);
    ASSERT_TRUE(nameDialog());
    typeJapanese(nameDialog()->nameBox, u("親友"));
    nameDialog()->registerButton->setFocus();
    QTest::keyClick(nameDialog()->registerButton, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(nameDialog());
    EXPECT_EQ(e->folderTree->text(u("r0r1")), u("友人"));
    EXPECT_TRUE(renameLog().isEmpty());
}

// ---- the main list's filter after the folder edits ----

QStringList listedNames(const app::MainWindow& w) {
    QStringList names;
    const controls::Grid* list = find<controls::Grid>(&w, "addressList");
    for (int r = 1; r < shownRows(list); ++r)
        if (!shownId(list, r).isEmpty()) names.append(shownText(list, r, 0));
    names.sort();
    return names;
}

struct FilterCase {
    const char* name;
    const char* filteredNode;  // the node clicked in the main window's tree
    const char* editedNode;    // renamed to 親友, or deleted
    bool deleteIt;
    const char* expectedFilter;
    QStringList expectedNames;
};

std::ostream& operator<<(std::ostream& os, const FilterCase& c) {
    return os << c.name;
}

class FilterFollowsEdits : public EditorRoughEdges, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterFollowsEdits, AfterTheSave) {
    const FilterCase& c = GetParam();
    clickMainNode(c.filteredNode);
    const QString before = form->list().filterBox->currentText();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(openEditor());
    if (c.deleteIt) {
        clickNode(c.editedNode);
        messages.queueAnswer(true);
        click(e->deleteFolderButton);
    } else {
        renameFolder(c.editedNode, "親友");
    }
    save();
    ASSERT_FALSE(topLevel("AddressEditor"));
    EXPECT_EQ(form->list().filterBox->currentText(), u(c.expectedFilter)) << "filtered on " << before.toStdString();
    EXPECT_EQ(listedNames(*form), c.expectedNames);
    EXPECT_EQ(form->list().countLabel->text(), QString::number(c.expectedNames.size()) + u("件"));
}

const FilterCase kFilterCases[] = {
    {"RenamedFolder", "r0r1", "r0r1", false, "親友", {u("佐藤"), u("鈴木")}},
    {"RenamedFolderAbove", "r0r4r5", "r0r4", false, "親友\\友人", {u("佐藤")}},
    {"OtherFolderRenamed", "r0r8", "r0r1", false, "家族", {u("田中")}},
    // The root lists everything, the address just saved included.
    {"DeletedFolder", "r0r1", "r0r1", true, "", {u("佐藤"), u("新人"), u("田中"), u("鈴木")}},
    {"DeletedFolderAbove", "r0r4r5", "r0r4", true, "", {u("佐藤"), u("新人"), u("田中"), u("鈴木")}},
};

INSTANTIATE_TEST_SUITE_P(Filter, FilterFollowsEdits, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a folder set names each folder once ----

TEST_F(EditorRoughEdges, FileInRefusesAFolderThatASlotHoldsUnderItsOldPath) {
    ASSERT_TRUE(openEditor());
    fileIn("r0r1");  // 友人
    fileIn("r0r8");  // 家族
    renameFolder("r0r1", "親友");
    dragOnto("r0r8", "r0r4");  // 家族 becomes 学校\家族
    ASSERT_EQ(e->folderTree->text(u("r0r4r8")), u("家族"));
    fileIn("r0r1");
    fileIn("r0r4r8");
    EXPECT_EQ(slotTexts(), (QStringList{u("友人"), u("家族")}));
    EXPECT_TRUE(e->pendingFolder().isEmpty());
    fileIn("r0r1r3");  // 親友\同僚 is another folder
    EXPECT_EQ(slotTexts(), (QStringList{u("友人"), u("家族"), u("親友\\同僚")}));
    save();
    EXPECT_EQ(scalar(form->db(), u("SELECT キー FROM メール WHERE 名前 = '新人'")), u("親友/学校\\家族/親友\\同僚/"));
}

TEST_F(EditorRoughEdges, MovingBesideAFolderOfTheSameNameAsksAndMergesThem) {
    ASSERT_TRUE(openEditor());
    const QStringList treeBefore = editorTree();
    const QStringList mirrorBefore = sortedMirror();
    const QString question =
        u("フォルダ「学校」には「友人」という名前のフォルダがすでにあります。まとめて１つのフォルダにしますか。");

    messages.queueAnswer(false);
    dragOnto("r0r1", "r0r4");
    EXPECT_EQ(messages.shown(), QStringList{question});
    EXPECT_EQ(editorTree(), treeBefore);
    EXPECT_EQ(sortedMirror(), mirrorBefore);
    EXPECT_TRUE(renameLog().isEmpty());
    EXPECT_EQ(e->folderTree->dropHighlight(), QString());

    messages.clear();
    messages.queueAnswer(true);
    // A press on the folder still selected from the first drag would select on its release, which
    // the real drag swallows and the simulated one does not.
    clickNode("r0r8");
    dragOnto("r0r1", "r0r4");
    EXPECT_EQ(messages.shown(), QStringList{question});
    // 幼なじみ joins the one already there; 同僚 comes over with its own number.
    EXPECT_EQ(editorTree(), (QStringList{u("r0:ルート"), u(" r0r4:学校"), u("  r0r4r5:友人"), u("   r0r4r5r6:幼なじみ"),
                                         u("   r0r4r5r3:同僚"), u("  r0r4r7:先生"), u(" r0r8:家族")}));
    EXPECT_EQ(sortedMirror(), mirrorOfEditorTree());
    EXPECT_EQ(renameLog(), QStringList{u("友人|学校\\友人")});
    EXPECT_EQ(e->folderTree->selectedKey(), u("r0r4"));

    save();
    EXPECT_EQ(setOf(suzuki), u("学校\\友人/"));
    EXPECT_EQ(setOf(sato), u("学校\\友人/"));  // it was in both
    EXPECT_EQ(setOf(tanaka), u("家族/"));
    EXPECT_EQ(rows("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID"),
              (QStringList{u("学校\\友人\\幼なじみ"), u("学校\\友人\\同僚"), u("学校\\先生"), u("家族")}));
    EXPECT_EQ(mainTree(), (QStringList{u("r0:ルート"), u(" r0r1:学校"), u("  r0r1r2:友人"), u("   r0r1r2r3:幼なじみ"),
                                       u("   r0r1r2r4:同僚"), u("  r0r1r5:先生"), u(" r0r6:家族"),
                                       u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
}

}  // namespace
