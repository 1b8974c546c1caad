#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "editor/FolderEditPanel.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "store/Error.h"
#include "store/FaultVfs.h"
#include "support/FaultOps.h"
#include "support/GridCells.h"
#include "support/MirrorRows.h"
#include "support/Text.h"
#include "support/TreeText.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// The main window on the folders A (B, D (E)) and D (F), with the editor open on a new address:
// the editor's tree is r0, A r0r1, B r0r1r2, D r0r1r3, E r0r1r3r4, D r0r5, F r0r5r6.
struct Session {
    Session() {
        {
            auto db = dir.createDb();
            for (const char* path : {"A\\B", "A\\D\\E", "D\\F"})
                db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
            insertAddress(*db, u("青木"), u("aoki@x.jp"), {}, u("A\\B/D\\F/"));
        }
        form = startMainWindow(dir);
        click(form->newButton);
        e = openWindow<editor::AddressEditor>("AddressEditor");
        if (e) panel = find<editor::FolderEditPanel>(e, "FolderEditPanel");
    }
    store::Database& db() { return form->db(); }
    QStringList editorTree() { return describe(*e->folderTree, u("r0")); }
    QStringList mainTree() {
        QStringList out;
        for (const QString& top : form->folderTree->topLevelKeys()) out += describe(*form->folderTree, top);
        return out;
    }
    // One row of the mirror per node of the tree, sorted; the mirror's rows beside them.
    static QStringList asMirror(const QStringList& tree) {
        QStringList out;
        for (const QString& line : tree) out.append(line.trimmed());
        out.sort();
        return out;
    }
    QStringList sortedMirror() {
        QStringList rows = mirrorRows(db());
        rows.sort();
        return rows;
    }
    // Every table, so a comparison shows any row a failed action left behind.
    QString everything() {
        QStringList parts;
        for (const char* sql :
             {"SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール ORDER BY ID",
              "SELECT ID, キー, 区分, 予備１, 予備２ FROM コード ORDER BY ID",
              "SELECT 予備１, 予備２ FROM 予備１ ORDER BY rowid", "SELECT ID, 姓, 名 FROM 名簿 ORDER BY ID",
              "SELECT seq FROM sqlite_sequence ORDER BY name"})
            parts += queryRows(db(), u(sql));
        return parts.join(u'\n');
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    editor::AddressEditor* e = nullptr;
    editor::FolderEditPanel* panel = nullptr;
};

class ActionFaults : public ::testing::TestWithParam<FaultVfs::Op> {
  protected:
    void SetUp() override { FaultVfs::install(); }
    void TearDown() override { FaultVfs::disarm(); }
};

const QString kNothingSaved = QStringLiteral("何も保存されていません。");

// "登録" of a new address after a folder rename, failing at each write, sync or read in turn. The
// user is told that nothing was saved exactly when the data file is as before, and then the editor
// stays open with its tree; otherwise the whole register is in the file and the main tree shows it.
TEST_P(ActionFaults, ARegisterIsSavedWholeOrNotAtAllAndTheMessageSaysWhich) {
    Session s;
    ASSERT_TRUE(s.e);
    s.panel->renameFolder(u("r0r5"), u("G"));  // D\F becomes G\F; the save carries it into 青木
    s.e->addressBox->setText(u("new@x.jp"));
    s.e->familyNameBox->setText(u("新田"));
    replaceShownText(s.e->folderSlotList, 1, 0, u("新"));
    const QString before = s.everything();
    const QStringList mainTreeBefore = s.mainTree();
    const QStringList editorTreeBefore = s.editorTree();
    int failures = 0;
    for (int n = 1; n < 500; ++n) {
        s.messages.clear();
        FaultVfs::failFrom(GetParam(), n);
        click(s.e->saveButton);
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        settle();
        const bool open = openWindow<editor::AddressEditor>("AddressEditor") != nullptr;
        const bool saidNothingSaved = !s.messages.shown().isEmpty() && s.messages.shown()[0].contains(kNothingSaved);
        if (fired) ++failures;
        if (open) {
            ASSERT_TRUE(fired) << "failure " << n << ": the editor stayed open without a fault";
            EXPECT_TRUE(saidNothingSaved) << "failure " << n << ": " << s.messages.shown().join(u'/').toStdString();
            EXPECT_EQ(s.everything(), before) << "failure " << n;
            EXPECT_EQ(s.mainTree(), mainTreeBefore) << "failure " << n;
            EXPECT_EQ(s.editorTree(), editorTreeBefore) << "failure " << n;
            continue;
        }
        EXPECT_FALSE(saidNothingSaved) << "failure " << n << ": said nothing was saved after a save";
        EXPECT_EQ(queryRows(s.db(), u("SELECT アドレス, キー FROM メール ORDER BY ID")),
                  (QStringList{u("aoki@x.jp|A\\B/G\\F/"), u("new@x.jp|新/")}));
        EXPECT_EQ(queryRows(s.db(), u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")),
                  (QStringList{u("A\\B"), u("A\\D\\E"), u("G\\F")}));
        EXPECT_EQ(scalar(s.db(), u("SELECT n.姓 FROM メール m JOIN 名簿 n ON n.ID = m.予備１")), u("新田"));
        EXPECT_EQ(s.mainTree(), (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u("  r0r1r3:D"),
                                             u("   r0r1r3r4:E"), u(" r0r5:G"), u("  r0r5r6:F"),
                                             u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
        EXPECT_EQ(mirrorRows(s.db()), (QStringList{u("r0:ルート"), u("r0r1:A"), u("r0r1r2:B"), u("r0r1r3:D"),
                                                   u("r0r1r3r4:E"), u("r0r5:G"), u("r0r5r6:F")}));
        break;
    }
    RecordProperty("failures", failures);
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

// Each folder edit, failing at each write, sync or read in turn: a failed edit leaves the tree,
// the node mirror and the rename log as they were; the first that goes through changes all
// three. The register after it files the folder list from a tree that matches the data.
struct FolderEditCase {
    const char* name;
    std::function<void(editor::FolderEditPanel&)> edit;
};

TEST_P(ActionFaults, AFailedFolderEditLeavesTreeMirrorAndLogAsTheyWere) {
    const FolderEditCase cases[] = {
        {"add", [](editor::FolderEditPanel& p) { p.addFolder(u("新")); }},
        {"rename", [](editor::FolderEditPanel& p) { p.renameFolder(u("r0r1r3"), u("Z")); }},
        {"delete", [](editor::FolderEditPanel& p) { p.deleteFolder(u("r0r1r3")); }},
        {"move", [](editor::FolderEditPanel& p) { p.moveFolder(u("r0r5"), u("r0r1r2")); }},
        {"merge", [](editor::FolderEditPanel& p) { p.mergeFolder(u("r0r5"), u("r0r1r3"), u("r0r1")); }},
    };
    int failures = 0;
    for (const FolderEditCase& c : cases) {
        Session s;
        ASSERT_TRUE(s.e);
        ASSERT_EQ(Session::asMirror(s.editorTree()), s.sortedMirror()) << c.name;
        const QStringList treeBefore = s.editorTree();
        const int numberBefore = s.e->nextNodeNumber;
        for (int n = 1; n < 200; ++n) {
            FaultVfs::failFrom(GetParam(), n);
            bool threw = false;
            try {
                c.edit(*s.panel);
            } catch (const store::Error&) {
                threw = true;
            }
            const bool fired = FaultVfs::fired();
            FaultVfs::disarm();
            // Whatever happened, the tree is what the mirror says.
            ASSERT_EQ(Session::asMirror(s.editorTree()), s.sortedMirror()) << c.name << ", failure " << n;
            if (threw) {
                ++failures;
                EXPECT_TRUE(fired) << c.name;
                EXPECT_EQ(s.editorTree(), treeBefore) << c.name << ", failure " << n;
                EXPECT_EQ(s.e->nextNodeNumber, numberBefore) << c.name << ", failure " << n;
                EXPECT_EQ(scalar(s.db(), u("SELECT count(*) FROM コード WHERE 区分 = '変換'")), u("0")) << c.name;
                continue;
            }
            EXPECT_NE(s.editorTree(), treeBefore) << c.name;
            EXPECT_EQ(scalar(s.db(), u("SELECT count(*) FROM コード WHERE 区分 = '変換'")), u("1")) << c.name;
            break;
        }
        // The register writes one folder row per folder without subfolders of the tree, and the
        // main tree shows the renewed folder list as the mirror holds it.
        const QStringList leaves = s.panel->leafPaths();
        s.e->addressBox->setText(u("new@x.jp"));
        click(s.e->saveButton);
        settle();
        ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor")) << c.name;
        EXPECT_EQ(queryRows(s.db(), u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")), leaves) << c.name;
        const QStringList mainTree = s.mainTree();
        EXPECT_EQ(Session::asMirror(mainTree.mid(0, mainTree.size() - 3)), s.sortedMirror()) << c.name;
    }
    RecordProperty("failures", failures);
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

// "＞＞" and "＜＜", failing at each write, sync or read in turn: the selection holds every
// address or none, and both lists show what the data file holds; only when reading them failed
// after the move was saved may they lag behind, and then the message says the move was saved.
TEST_P(ActionFaults, ASelectionMoveIsWholeOrNotAtAllAndTheListsShowTheData) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (int i = 0; i < 30; ++i) insertAddress(*db, u("名前%1").arg(i), u("a%1@x.jp").arg(i));
    }
    controls::MessageBoxHook messages;
    auto form = startMainWindow(dir);
    mainwin::SelectionPanel& selection = form->selection();
    auto idsIn = [](const controls::Grid* grid, int firstRow) {
        QStringList ids;
        for (int r = firstRow; r < shownRows(grid); ++r)
            if (!shownId(grid, r).isEmpty()) ids.append(shownId(grid, r));
        ids.sort();
        return ids;
    };
    auto sortedRows = [&form](const char* sql) {
        QStringList rows = queryRows(form->db(), u(sql));
        rows.sort();
        return rows;
    };
    int failures = 0;
    for (QPushButton* button : {selection.addAllButton, selection.removeAllButton}) {
        const QString before = scalar(form->db(), u("SELECT count(*) FROM クローン"));
        for (int n = 1; n < 200; ++n) {
            messages.clear();
            FaultVfs::failFrom(GetParam(), n);
            click(button);
            const bool fired = FaultVfs::fired();
            FaultVfs::disarm();
            const QString count = scalar(form->db(), u("SELECT count(*) FROM クローン"));
            EXPECT_TRUE(count == u("0") || count == u("30")) << "failure " << n << ": " << count.toStdString();
            const bool listsFollow = idsIn(selection.selectionList, 0) == sortedRows("SELECT ID2 FROM クローン") &&
                                     idsIn(find<controls::Grid>(form.get(), "addressList"), 1) ==
                                         sortedRows("SELECT ID FROM メール WHERE ID NOT IN (SELECT ID2 FROM クローン)");
            const bool saidSaved = messages.shown().size() == 1 && messages.shown()[0].contains(u("保存されました"));
            if (count != before && fired) {
                EXPECT_TRUE(saidSaved) << "failure " << n << ": " << messages.shown().join(u'/').toStdString();
            } else {
                EXPECT_TRUE(listsFollow) << "failure " << n;
                EXPECT_FALSE(saidSaved) << "failure " << n;
            }
            if (fired) ++failures;
            if (count != before) break;
        }
        // The next move starts from lists that show the data.
        selection.refreshSelection();
        form->list().refreshList();
    }
    RecordProperty("failures", failures);
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

// "削除", failing at each write, sync or read in turn: the address stays and the editor stays open,
// or it is gone and the editor is closed; the list no longer shows it unless reading the list failed
// after the delete, which the message then says.
TEST_P(ActionFaults, ADeleteIsWholeOrNotAtAllAndTheEditorClosesOnlyAfterIt) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (int i = 0; i < 3; ++i) insertAddress(*db, u("名前%1").arg(i), u("a%1@x.jp").arg(i));
    }
    controls::MessageBoxHook messages;
    auto form = startMainWindow(dir);
    auto* list = find<controls::Grid>(form.get(), "addressList");
    doubleClickRow(list, 1);
    auto* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->addressId());
    const std::int64_t id = *e->addressId();
    int failures = 0;
    for (int n = 1; n < 200; ++n) {
        messages.clear();
        messages.queueAnswer(true);
        FaultVfs::failFrom(GetParam(), n);
        click(e->deleteButton);
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        settle();
        if (fired) ++failures;
        const bool gone = scalar(form->db(), u("SELECT count(*) FROM メール WHERE ID = ?"), {id}) == u("0");
        const bool open = openWindow<editor::AddressEditor>("AddressEditor") != nullptr;
        EXPECT_EQ(open, !gone) << "failure " << n;
        if (!gone) continue;
        bool listed = false;
        for (int r = 1; r < shownRows(list); ++r) listed = listed || shownId(list, r) == QString::number(id);
        const bool saidDeleted = messages.shown().size() > 1 && messages.shown()[1].startsWith(u("削除しましたが"));
        if (saidDeleted) {
            EXPECT_TRUE(fired) << "failure " << n;
        } else {
            EXPECT_FALSE(listed) << "failure " << n;
        }
        break;
    }
    RecordProperty("failures", failures);
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, ActionFaults,
                         ::testing::Values(FaultVfs::Op::Write, FaultVfs::Op::Sync, FaultVfs::Op::Read),
                         ::testing::PrintToStringParamName());

}  // namespace
