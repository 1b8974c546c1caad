/*
 * Drives the address editor from the real main window with simulated clicks and keys, then checks
 * the widgets, the messages and the stored rows. An editor opens from the new button or a double
 * click on a list row, and the main window stays disabled until it closes. A folder travels from
 * the tree to a pending value and then into one of ten slots, which a save joins into one text
 * with "/" after each path. Message boxes are recorded by the hook and answered from its queue, so
 * an answer has to be queued before the click that asks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "editor/AddressEditor.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// The main window on a small address book: the folders 仕事\営業 and 家族, three addresses.
class Editor : public ::testing::Test {
  protected:
    // The inner block closes this database before the main window opens the same directory.
    void SetUp() override {
        {
            auto db = dir.createDb();
            // The order fixes the tree keys used below: r0 is the root, r0r1r2 is 仕事\営業, r0r3 is
            // 家族 and r0r4 is X/Y. A key is the parent's key followed by the node's own number.
            for (const char* path : {"仕事\\営業", "家族", "X/Y"})
                db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
            // A, B and C get no folder list row here, which lets a test see a save add the missing
            // ones.
            abcId = insertAddress(*db, u("青木"), u("aoki@x.jp"), u("あおき"), u("A/B/C/"));
            insertAddress(*db, u("井上"), u("inoue@x.jp"), u("いのうえ"), u("家族"));
            insertAddress(*db, u("上田"), u("ueda@x.jp"), u("うえだ"));
        }
        form = startMainWindow(dir);
        list = find<controls::Grid>(form.get(), "addressList");
    }

    static editor::AddressEditor* openEditor() { return openWindow<editor::AddressEditor>("AddressEditor"); }

    editor::AddressEditor* clickNew() {
        click(form->newButton);
        return openEditor();
    }

    // Rows count from 1 below the header. The result is null when the double click opens nothing,
    // so callers test it first.
    editor::AddressEditor* editRow(int row) {
        doubleClickRow(list, row);
        return openEditor();
    }

    static void clickNode(editor::AddressEditor* e, const char* key) {
        // The qualified name is needed because this member hides the helper of the same name.
        testing_support::clickNode(e->folderTree, u(key));
    }

    // Slots are counted from 1, below the grid's header row.
    static void clickSlot(editor::AddressEditor* e, int slot) { clickRow(e->folderSlotList, slot); }

    // Drops empty slots from the end only, so a gap between two filled slots would still show up
    // as an empty text.
    static QStringList slots(editor::AddressEditor* e) {
        QStringList s;
        for (int r = 1; r <= 10; ++r) s.append(shownText(e->folderSlotList, r, 0));
        while (!s.isEmpty() && s.last().isEmpty()) s.removeLast();
        return s;
    }

    // Gives an empty row when the ID does not exist, which is how the delete test sees that the
    // address is gone.
    store::Row addressRow(std::int64_t id) {
        return form->db().queryFirst(u("SELECT 名前, アドレス, ふりがな, キー FROM メール WHERE ID = ?"), {id});
    }

    QStringList folderRows() {
        QStringList rows;
        for (const store::Row& r : form->db().query(u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
            rows.append(r[0].toText());
        return rows;
    }

    // Members are destroyed in reverse order: the window goes first, then the message hook, and
    // the directory last, when the window's database is no longer open.
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
    std::int64_t abcId = 0;
};

TEST_F(Editor, WindowHasEveryControlInPlace) {
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), u("アドレス追加／編集"));
    // The layout is stated in twips, so expected sizes go through the same conversion as the
    // controls instead of being fixed pixel numbers.
    EXPECT_EQ(e->size(), QSize(controls::twips(8415), controls::twips(5055)));
    EXPECT_EQ(e->folderSlotList->geometry(), controls::twipsRect(4200, 1200, 4095, 2175));
    EXPECT_EQ(e->folderTree->geometry(), controls::twipsRect(120, 360, 2895, 2895));
    EXPECT_EQ(e->firstAddressLineBox->geometry(), controls::twipsRect(960, 4200, 7215, 270));
    EXPECT_EQ(e->detailButton->text(), u("詳細情報"));
    EXPECT_EQ(e->renameFolderButton->text(), u("名称変更"));
    EXPECT_EQ(e->noteCaption->text(), u("備考"));
    EXPECT_EQ(e->nameCaption->font().family(), u("ＭＳ Ｐゴシック"));
    EXPECT_DOUBLE_EQ(e->nameCaption->font().pointSizeF(), 11.25);
    const QRect top = find<QFrame>(e, "detailFrameTop")->geometry(),
                left = find<QFrame>(e, "detailFrameLeft")->geometry();
    EXPECT_EQ(top.topLeft(), QPoint(controls::twips(120), controls::twips(3450)));
    EXPECT_EQ(left.bottom(), controls::twips(4920));
    EXPECT_EQ(find<QFrame>(e, "detailFrameRight")->geometry().left(), controls::twips(8280));
    // The header and the ten slots.
    EXPECT_EQ(shownRows(e->folderSlotList), 11);
    EXPECT_EQ(shownText(e->folderSlotList, 0, 0), u("フォルダ設定"));
    EXPECT_EQ(markedShownRow(e->folderSlotList), 1);
    EXPECT_EQ(e->folderTree->text(u("r0r1r2")), u("営業"));
    EXPECT_EQ(e->nextNodeNumber, e->folderTree->count() + 1);
}

TEST_F(Editor, NewAddressWithEmptyNameAndReadingStoresTheBlankMarker) {
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(e->deleteButton->isHidden());
    EXPECT_EQ(e->mode(), editor::EditorMode::Add);
    QTest::keyClicks(e->addressBox, u("new@x.jp"));
    click(e->saveButton);
    // Lets the closing finish; only then is it meaningful to look for an open editor.
    settle();
    EXPECT_FALSE(openEditor());
    EXPECT_TRUE(form->isEnabled());
    const QString id = scalar(form->db(), u("SELECT ID FROM メール WHERE アドレス = 'new@x.jp'"));
    ASSERT_FALSE(id.isEmpty());
    // Name, reading and folder set were all left empty, and each is stored as a single space.
    EXPECT_EQ(addressRow(id.toLongLong()), (store::Row{u(" "), u("new@x.jp"), u(" "), u(" ")}));
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), u("4件"));
}

// A new address gets its ID from its own insert, so an address that happens to be named with
// twenty "+" (a text once used to find new rows by) is left alone.
TEST_F(Editor, TwoNewAddressesGetTwoIdsAndNoOtherRowIsTouched) {
    const std::int64_t plus = insertAddress(form->db(), u("++++++++++++++++++++"), u("plus@x.jp"));
    std::vector<std::int64_t> ids;
    for (const char* address : {"one@x.jp", "two@x.jp"}) {
        editor::AddressEditor* e = clickNew();
        ASSERT_TRUE(e);
        e->nameBox->setText(u("名"));
        QTest::keyClicks(e->addressBox, u(address));
        click(e->saveButton);
        // The ID is copied out before settle, because the closed editor may be gone afterwards.
        ASSERT_TRUE(e->lastSavedId());
        ids.push_back(*e->lastSavedId());
        settle();
    }
    // IDs run on from the row inserted above, one for each save.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{plus + 1, plus + 2}));
    EXPECT_EQ(scalar(form->db(), u("SELECT アドレス FROM メール WHERE ID = ?"), {ids[1]}), u("two@x.jp"));
    EXPECT_EQ(addressRow(plus), (store::Row{u("++++++++++++++++++++"), u("plus@x.jp"), u(" "), u(" ")}));
}

// With the largest 64-bit ID taken, a new address (or its new detail record) cannot get one: the
// user is told so, nothing of the register is written (no address, folder row or detail record),
// and the editor keeps what was typed.
TEST_F(Editor, AtTheLargestIdANewAddressIsRefusedWithTheReasonAndNothingIsSaved) {
    struct Case {
        const char* takeLargestId;
        const char* message;
    };
    // The number is the largest signed 64-bit value. The first case blocks the address table, the
    // second the detail table, where the address itself could still get an ID.
    const Case cases[] = {
        {"INSERT INTO メール (ID, 名前, アドレス) VALUES(9223372036854775807, '最後', 'last@x.jp')",
         "アドレスの番号（ID）が上限に達したため、これ以上アドレスを追加できません。\n何も保存されていません。"},
        {"INSERT INTO 名簿 (ID, 姓) VALUES(9223372036854775807, '最後')",
         "詳細情報の番号（ID）が上限に達したため、これ以上詳細情報を追加できません。\n何も保存されていません。"},
    };
    // Joins the row counts of three tables into one text, so a single comparison shows whether a
    // refused save wrote to any of them.
    const QString counts =
        u("SELECT count(*) || '|' || (SELECT count(*) FROM コード) || '|' || "
          "(SELECT count(*) FROM 名簿) FROM メール");
    for (const Case& c : cases) {
        form->db().execute(u(c.takeLargestId));
        const QString before = scalar(form->db(), counts);
        messages.clear();
        editor::AddressEditor* e = clickNew();
        ASSERT_TRUE(e);
        QTest::keyClicks(e->addressBox, u("new@x.jp"));
        // The family name makes the save need a detail record, and the folder typed below a new
        // folder row; without them those two counts would prove nothing.
        e->familyNameBox->setText(u("新田"));
        replaceShownText(e->folderSlotList, 1, 0, u("新しいフォルダ"));
        click(e->saveButton);
        EXPECT_EQ(messages.shown(), QStringList{u(c.message)});
        EXPECT_FALSE(e->lastSavedId());
        EXPECT_EQ(openEditor(), e);
        EXPECT_EQ(e->addressBox->text(), u("new@x.jp"));
        EXPECT_EQ(scalar(form->db(), counts), before) << c.takeLargestId;
        // The refused save left this editor open, and the next case needs a new one.
        e->close();
        settle();
        form->db().execute(u("DELETE FROM メール WHERE ID = 9223372036854775807"));
        form->db().execute(u("DELETE FROM 名簿 WHERE ID = 9223372036854775807"));
        // Deleting the rows is not enough: for AUTOINCREMENT tables SQLite remembers the largest
        // ID here, so the next case would still be refused for the reason of this one.
        form->db().execute(u("DELETE FROM sqlite_sequence"));
    }
}

TEST_F(Editor, EmptyAddressIsRefusedAndTheWindowKeepsWhatWasTyped) {
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    e->nameBox->setText(u("名無し"));
    click(e->saveButton);
    EXPECT_EQ(messages.shown(), QStringList{u("アドレスが入力されていません。")});
    EXPECT_EQ(e->lastSavedId(), std::nullopt);
    EXPECT_EQ(openEditor(), e);
    EXPECT_EQ(e->nameBox->text(), u("名無し"));
    // The three addresses from SetUp and no fourth.
    EXPECT_EQ(scalar(form->db(), u("SELECT count(*) FROM メール")), u("3"));
}

// 井上's folder set is 家族 without its closing "/".
TEST_F(Editor, FolderSetWithoutClosingSlashLoadsAsOneSlotAndIsSavedWithIt) {
    editor::AddressEditor* e = editRow(2);
    ASSERT_TRUE(e);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(e->mode(), editor::EditorMode::Edit);
    EXPECT_FALSE(e->deleteButton->isHidden());
    EXPECT_EQ(e->nameBox->text(), u("井上"));
    EXPECT_EQ(e->readingBox->text(), u("いのうえ"));
    EXPECT_EQ(slots(e), QStringList{u("家族")});
    ASSERT_TRUE(e->addressId());
    const std::int64_t id = *e->addressId();
    e->nameBox->setText(u("井上 花子"));
    click(e->saveButton);
    settle();
    EXPECT_FALSE(openEditor());
    EXPECT_TRUE(form->isEnabled());
    // Changing only the name is enough to have the folder set written back with its closing "/".
    EXPECT_EQ(addressRow(id), (store::Row{u("井上 花子"), u("inoue@x.jp"), u("いのうえ"), u("家族/")}));
    EXPECT_EQ(shownText(list, 2, 0), u("井上 花子"));
}

// One "登録" refills the main list once. After a search the list keeps it and marks the edited row
// again; without one the search is cleared and the first row marked.
TEST_F(Editor, ARegisterRefillsTheListOnceAndMarksByTheSearch) {
    const struct {
        const char* search;
        int editedRow;
        int markedAfter;
        const char* searchAfter;
    } cases[] = {
        {"", 2, 1, ""}, {"x.jp", 2, 2, "x.jp"},  // every address
    };
    for (const auto& c : cases) {
        auto* searchBox = find<QLineEdit>(form.get(), "searchBox");
        searchBox->setText(u(c.search));
        // The button is clicked only when there is a text, so the first case never runs a search.
        if (*c.search) click(find<QPushButton>(form.get(), "searchButton"));
        // The header and all three addresses, since x.jp occurs in each of them; row 2 is thus the
        // same address in both cases.
        ASSERT_EQ(shownRows(list), 4) << c.search;
        editor::AddressEditor* e = editRow(c.editedRow);
        ASSERT_TRUE(e);
        // Attached after the editor is open, so it counts only the resets caused by the save.
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
        click(e->saveButton);
        EXPECT_EQ(resets.count(), 1) << c.search;
        EXPECT_EQ(markedShownRow(list), c.markedAfter) << c.search;
        EXPECT_EQ(searchBox->text(), u(c.searchAfter));
        e->close();
        settle();
    }
}

TEST_F(Editor, TreeClickAndArrowFileTheAddressOnce) {
    editor::AddressEditor* e = editRow(3);  // 上田, in no folder
    ASSERT_TRUE(e);
    EXPECT_TRUE(slots(e).isEmpty());
    clickNode(e, "r0r1r2");
    EXPECT_EQ(e->pendingFolder(), u("仕事\\営業"));
    // The root is no folder, so clicking it leaves the earlier choice pending.
    clickNode(e, "r0");
    EXPECT_EQ(e->pendingFolder(), u("仕事\\営業"));
    click(e->fileInFolderButton);
    EXPECT_EQ(e->pendingFolder(), QString());
    // Nothing is pending now, so this click must not add a slot.
    click(e->fileInFolderButton);
    clickNode(e, "r0r1r2");
    // The folder already has a slot: it is not added again, but the pending choice is still used
    // up.
    click(e->fileInFolderButton);
    EXPECT_EQ(e->pendingFolder(), QString());
    clickNode(e, "r0r3");
    click(e->fileInFolderButton);
    EXPECT_EQ(slots(e), (QStringList{u("仕事\\営業"), u("家族")}));
    ASSERT_TRUE(e->addressId());
    const std::int64_t id = *e->addressId();
    click(e->saveButton);
    EXPECT_EQ(addressRow(id)[3], store::Value(u("仕事\\営業/家族/")));
}

TEST_F(Editor, BackArrowRemovesTheCurrentSlotAndClosesTheGap) {
    editor::AddressEditor* e = editRow(1);  // 青木, in A, B and C
    ASSERT_TRUE(e);
    EXPECT_EQ(slots(e), (QStringList{u("A"), u("B"), u("C")}));
    // The arrow acts on the current slot, so the click has to come first. B and C then move up and
    // slot 3 becomes empty.
    clickSlot(e, 1);
    click(e->removeFromFolderButton);
    EXPECT_EQ(slots(e), (QStringList{u("B"), u("C")}));
    EXPECT_EQ(shownText(e->folderSlotList, 3, 0), QString());
    click(e->saveButton);
    EXPECT_EQ(addressRow(abcId)[3], store::Value(u("B/C/")));
    // Folders the address brought along get their folder list rows on the save.
    EXPECT_EQ(folderRows(), (QStringList{u("仕事\\営業"), u("家族"), u("X/Y"), u("B"), u("C")}));
}

TEST_F(Editor, SlotWithASlashStopsTheSave) {
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    clickNode(e, "r0r4");  // the folder named X/Y
    // A, B and C fill the first three slots, so this folder lands in slot 4. Stored as it is, its
    // "/" would be read back as the border between two folders.
    click(e->fileInFolderButton);
    e->nameBox->setText(u("青木 一郎"));
    click(e->saveButton);
    EXPECT_EQ(messages.shown(), QStringList{u("グループ名に'/'は入力できません。")});
    EXPECT_EQ(openEditor(), e);
    EXPECT_EQ(e->nameBox->text(), u("青木 一郎"));
    EXPECT_EQ(addressRow(abcId), (store::Row{u("青木"), u("aoki@x.jp"), u("あおき"), u("A/B/C/")}));
    // Nothing is written, not even the rows of the slots before the faulty one.
    EXPECT_EQ(folderRows(), (QStringList{u("仕事\\営業"), u("家族"), u("X/Y")}));
    clickSlot(e, 4);
    click(e->removeFromFolderButton);
    // With the faulty slot removed, the same editor saves the name typed before the refusal.
    click(e->saveButton);
    settle();
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(addressRow(abcId)[0], store::Value(u("青木 一郎")));
}

TEST_F(Editor, DeleteAsksWithTheBoxesAsTheyStandAndNoKeepsEverything) {
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    e->nameBox->setText(u("青木 改"));
    messages.queueAnswer(false);
    click(e->deleteButton);
    // The question quotes the changed name from the box, not the stored 青木.
    EXPECT_EQ(messages.shown(), QStringList{u("青木 改 <aoki@x.jp>\nデータを１件削除します。よろしいですか。")});
    EXPECT_EQ(openEditor(), e);
    EXPECT_FALSE(addressRow(abcId).empty());

    messages.queueAnswer(true);
    click(e->deleteButton);
    settle();
    EXPECT_FALSE(openEditor());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(addressRow(abcId).empty());
    // The remaining rows move up, and the mark goes to the first of them.
    EXPECT_EQ(shownText(list, 1, 0), u("井上"));
    EXPECT_EQ(markedShownRow(list), 1);
}

// A synced address: the question says what the next sync does on the server.
TEST_F(Editor, DeletingASyncedAddressSaysWhatTheServerLoses) {
    // A row under the address's ID in this table is what makes the address count as synced.
    form->db().execute(u("INSERT INTO 同期アドレス (ID, href, ETag, UID, 内容) VALUES (?, '/b/a.vcf', 'e', 'u', 'd')"),
                       {abcId});
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    messages.queueAnswer(false);
    click(e->deleteButton);
    ASSERT_EQ(1, messages.shown().size());
    // The usual question comes first, and the closing line break shows that more text follows it.
    EXPECT_TRUE(messages.shown()[0].startsWith(u("青木 <aoki@x.jp>\nデータを１件削除します。よろしいですか。\n")));
    EXPECT_TRUE(messages.shown()[0].contains(u("このメールアドレスだけを削除します")))
        << messages.shown()[0].toStdString();
    EXPECT_FALSE(addressRow(abcId).empty());
}

TEST_F(Editor, CloseBoxSavesNothingAndEnablesTheMainWindow) {
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    e->nameBox->setText(u("変更"));
    e->close();
    settle();
    EXPECT_FALSE(openEditor());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(addressRow(abcId)[0], store::Value(u("青木")));
}

TEST_F(Editor, DoubleClickOnTheEmptyRowOfAnEmptyListOpensNothing) {
    find<QLineEdit>(form.get(), "searchBox")->setText(u("該当なし"));
    click(find<QPushButton>(form.get(), "searchButton"));
    // A search without hits still shows the header and one blank row, so the double click lands on
    // a row that has no address behind it.
    ASSERT_EQ(shownRows(list), 2);
    EXPECT_FALSE(editRow(1));
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(Editor, MoreThanTenFoldersAreDroppedOnlyAfterYes) {
    QString set;
    QStringList paths;
    for (int i = 1; i <= 12; ++i) {
        paths.append(QStringLiteral("F%1").arg(i));
        set += paths.last() + u'/';
    }
    // Written straight to the table, because the editor has only ten slots and could not produce
    // twelve folders itself.
    form->db().execute(u("UPDATE メール SET キー = ? WHERE ID = ?"), {set, abcId});
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(slots(e), paths.mid(0, 10));
    messages.queueAnswer(false);
    click(e->saveButton);
    ASSERT_EQ(messages.shown().size(), 1);
    // Twelve folders less ten slots leaves the 2 named in the question.
    EXPECT_TRUE(messages.shown()[0].contains(u("（2件）")));
    EXPECT_EQ(openEditor(), e);
    EXPECT_EQ(addressRow(abcId)[3], store::Value(set));
    // Still the three from SetUp: after a No, not even the folders that fit are listed.
    EXPECT_EQ(folderRows().size(), 3);

    messages.queueAnswer(true);
    click(e->saveButton);
    settle();
    EXPECT_FALSE(openEditor());
    // F1 to F10 are kept, and F11 and F12 are gone from the stored set.
    EXPECT_EQ(addressRow(abcId)[3], store::Value(paths.mid(0, 10).join(u'/') + u'/'));
}

TEST_F(Editor, PasteFillsNameAndAddressFromTheClipboard) {
    editor::AddressEditor* e = editRow(3);
    ASSERT_TRUE(e);
    QGuiApplication::clipboard()->setText(u("\"山田 太郎\" <taro@example.jp>"));
    click(e->pasteButton);
    EXPECT_EQ(e->nameBox->text(), u("山田 太郎"));
    EXPECT_EQ(e->addressBox->text(), u("taro@example.jp"));
    // The clipboard text has no reading, so that box keeps its old content.
    EXPECT_EQ(e->readingBox->text(), u("うえだ"));

    // A clipboard without text changes neither box.
    auto* image = new QMimeData;
    image->setData(u("image/png"), QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of image, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(image);
    click(e->pasteButton);
    EXPECT_EQ(e->nameBox->text(), u("山田 太郎"));
    EXPECT_EQ(e->addressBox->text(), u("taro@example.jp"));
    // Pasting fills the boxes only; the stored name stays until a save.
    EXPECT_EQ(scalar(form->db(), u("SELECT 名前 FROM メール WHERE ID = ?"), {e->addressId().value_or(0)}), u("上田"));
}

}  // namespace
