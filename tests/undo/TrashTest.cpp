#include <gtest/gtest.h>

#include <QDateTime>

#include "book/Addresses.h"
#include "book/Selection.h"
#include "book/Trash.h"
#include "book/UndoLog.h"
#include "store/Schema.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "undo/History.h"
#include "undo/ImportSteps.h"
#include "undo/SelectionSteps.h"
#include "undo/TrashMoves.h"

using namespace testing_support;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

// Three addresses: 山田 filed in two folders and linked to detail record 5 (which also names it
// back), selected and paired with a card on the server; 佐藤 and 鈴木 plain.
class Trash : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        yamada = insertAddress(*db, u("山田 太郎"), u("yamada@x.jp"), u("やまだ"), u("友人/仕事\\客/"));
        sato = insertAddress(*db, u("佐藤"), u("sato@x.jp"));
        suzuki = insertAddress(*db, u("鈴木"), u("suzuki@x.jp"));
        db->execute(u("UPDATE メール SET 予備１ = '5' WHERE ID = ?"), {yamada});
        db->execute(u("INSERT INTO 名簿 (ID, 姓, 名, メール) VALUES (5, '山田', '太郎', ?)"),
                    {QString::number(yamada)});
        db->execute(u("INSERT INTO 同期アドレス (ID, href, ETag) VALUES (?, '/b/1.vcf', '\"e1\"')"), {yamada});
        book::addToSelection(*db, {{yamada, u("山田 太郎"), u("yamada@x.jp")}, {sato, u("佐藤"), u("sato@x.jp")}});
    }

    QStringList addresses() {
        return queryRows(*db, u("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール ORDER BY ID"));
    }
    QStringList trashed() {
        return queryRows(*db, u("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM ゴミ箱 ORDER BY ID"));
    }
    QString undoText() {
        const std::optional<undo::Step> s = undo::nextUndo(*db);
        return s ? undo::undoText(*s) : QString();
    }
    QString redoText() {
        const std::optional<undo::Step> s = undo::nextRedo(*db);
        return s ? undo::redoText(*s) : QString();
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
    std::int64_t yamada = 0, sato = 0, suzuki = 0;
};

TEST_F(Trash, ATrashedAddressKeepsItsIdFoldersAndDetailRecordAndComesBackTheSame) {
    const QStringList before = addresses();
    undo::moveToTrash(*db, {yamada}, kNow);

    EXPECT_EQ(addresses(), before.mid(1));
    EXPECT_EQ(trashed(), before.mid(0, 1));
    EXPECT_EQ(scalar(*db, u("SELECT 削除日時 FROM ゴミ箱")), u("2026-12-01T09:00:00Z"));
    // Out of every reading of the address table: the list, the search, the export, the copy.
    EXPECT_EQ(db->query(book::listMatching(u("yamada")).sql, book::listMatching(u("yamada")).params).size(), 0u);
    EXPECT_EQ(book::addressesForExport(*db).size(), 2u);
    EXPECT_EQ(book::addressesForCards(*db).size(), 2u);
    EXPECT_EQ(book::selectedAddressIds(*db), std::vector<std::int64_t>{sato});
    // The detail record and the sync pairing stay; the sync sees the address gone from here.
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM 名簿")), u("1"));
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM 同期アドレス")), u("1"));

    undo::restoreFromTrash(*db, {yamada});
    EXPECT_EQ(addresses(), before);
    EXPECT_TRUE(trashed().isEmpty());
}

// A folder deleted from the tree while its address was in the trash comes back with the address.
TEST_F(Trash, ARestoredAddressListsItsFoldersAgain) {
    db->execute(u("INSERT INTO コード (キー,区分) VALUES('友人','メール')"));
    undo::moveToTrash(*db, {yamada}, kNow);
    db->execute(u("DELETE FROM コード"));
    undo::restoreFromTrash(*db, {yamada});
    EXPECT_EQ(queryRows(*db, u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY キー")),
              (QStringList{u("仕事\\客"), u("友人")}));
    db->execute(u("DELETE FROM コード"));
    ASSERT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);  // back into the trash
    ASSERT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);  // and out of it by the first step's undo
    EXPECT_EQ(queryRows(*db, u("SELECT count(*) FROM コード")), QStringList{u("2")});
}

TEST_F(Trash, DeletingForGoodAndEmptyingRemoveOnlyTrashedRows) {
    undo::moveToTrash(*db, {yamada, sato}, kNow);
    undo::deleteForGood(*db, {sato});
    EXPECT_EQ(trashed().size(), 1);
    EXPECT_EQ(undo::emptyTrash(*db), 1);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(addresses().size(), 1);
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM 名簿")), u("1"));  // as the editor's delete leaves it
}

TEST_F(Trash, TheTrashKeepsThirtyDaysUnlessTheSettingSaysOtherwise) {
    struct Case {
        const char* setting;  // nullptr: no row
        int deleted;          // of one trashed 31 days ago, one 29 days ago and one 5 days ago
    };
    const Case cases[] = {{nullptr, 1}, {"abc", 1}, {"0", 0}, {"-3", 0}, {"10", 2}, {" 3 ", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no row");
        undo::emptyTrash(*db);
        for (int age : {31, 29, 5})
            undo::moveToTrash(*db, {insertAddress(*db, u("古い"), u("old@x.jp"))}, kNow.addDays(-age));
        db->execute(u("DELETE FROM パラメータ WHERE コード = 'ゴミ箱日数'"));
        if (c.setting) db->execute(u("INSERT INTO パラメータ (コード, 値) VALUES ('ゴミ箱日数', ?)"), {u(c.setting)});
        EXPECT_EQ(undo::deleteExpired(*db, kNow), c.deleted);
        EXPECT_EQ(book::trashCount(*db), 3 - c.deleted);
    }
}

TEST_F(Trash, UndoAndRedoWalkTheStepsBackAndForthAcrossAReopen) {
    undo::moveToTrash(*db, {sato, suzuki}, kNow);
    undo::moveToTrash(*db, {yamada}, kNow);
    db.reset();
    db = dir.openDb();

    EXPECT_EQ(undoText(), u("『山田 太郎』の削除を元に戻す"));
    EXPECT_EQ(redoText(), QString());
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(addresses().size(), 1);
    EXPECT_EQ(undoText(), u("2件の削除を元に戻す"));
    EXPECT_EQ(redoText(), u("『山田 太郎』の削除をやり直す"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(addresses().size(), 3);
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Nothing);

    db.reset();
    db = dir.openDb();
    EXPECT_EQ(redoText(), u("2件の削除をやり直す"));
    EXPECT_EQ(undo::redoNext(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(trashed().size(), 2);
    // A new step leaves nothing to do again.
    undo::restoreFromTrash(*db, {sato});
    EXPECT_EQ(redoText(), QString());
    EXPECT_EQ(undoText(), u("『佐藤』の復元を元に戻す"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(trashed().size(), 2);
}

// A step whose addresses something else has moved since is cut, not taken back: the newer change
// stands. The older steps stay usable.
class TrashCut : public Trash, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrashCut, AStepIsCutWhenItsAddressesWereChangedSince) {
    undo::moveToTrash(*db, {suzuki}, kNow);
    undo::moveToTrash(*db, {yamada, sato}, kNow);
    if (GetParam() == std::string("deleted for good")) {
        undo::deleteForGood(*db, {sato});
    } else {  // restored by a sync or by hand, under its own ID
        db->execute(u("INSERT INTO メール (ID, 名前) SELECT ID, 名前 FROM ゴミ箱 WHERE ID = ?"), {sato});
        db->execute(u("DELETE FROM ゴミ箱 WHERE ID = ?"), {sato});
    }
    const QStringList trashBefore = trashed();
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Cut);
    EXPECT_EQ(trashed(), trashBefore);  // 山田 stays in the trash: the step is cut whole
    EXPECT_EQ(undoText(), u("『鈴木』の削除を元に戻す"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(undoText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Changes, TrashCut, ::testing::Values("deleted for good", "restored elsewhere"));

TEST_F(Trash, TheListKeepsTheLastTwentySteps) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 25; ++i) ids.push_back(insertAddress(*db, QStringLiteral("名%1").arg(i), u("a@x.jp")));
    for (std::int64_t id : ids) undo::moveToTrash(*db, {id}, kNow);
    int undone = 0;
    while (undo::undoLast(*db, kNow) == undo::Outcome::Done) ++undone;
    EXPECT_EQ(undone, undo::kKeptSteps);
    EXPECT_EQ(trashed().size(), 5);
}

TEST_F(Trash, EmptyingTheSelectionIsTakenBackInItsOrder) {
    const QStringList entries = queryRows(*db, u("SELECT ID2, 名前, アドレス FROM クローン ORDER BY ID"));
    undo::clearSelection(*db);
    EXPECT_TRUE(book::selectedAddressIds(*db).empty());
    EXPECT_EQ(undoText(), u("選択アドレス2件の解除を元に戻す"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(queryRows(*db, u("SELECT ID2, 名前, アドレス FROM クローン ORDER BY ID")), entries);
    EXPECT_EQ(undo::redoNext(*db, kNow), undo::Outcome::Done);
    EXPECT_TRUE(book::selectedAddressIds(*db).empty());

    // Selected again since, or trashed: the entries cannot go back without standing twice or
    // naming what is gone.
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    undo::clearSelection(*db);
    book::addToSelection(*db, {{sato, u("佐藤"), u("sato@x.jp")}});
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Cut);
    EXPECT_EQ(book::selectedAddressIds(*db), std::vector<std::int64_t>{sato});
}

TEST(TrashTables, AFileWithoutThemGetsThemAtTheNextOpenAndKeepsItsRows) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, u("山田"), u("y@x.jp"));
        for (const char* table : {"ゴミ箱", "取消履歴", "取消対象", "取消内容"})
            db->execute(u("DROP TABLE ") + u(table));
    }
    auto db = dir.openDb();
    store::addMissingTables(*db);
    EXPECT_EQ(
        scalar(*db, u("SELECT count(*) FROM sqlite_master WHERE name IN ('ゴミ箱','取消履歴','取消対象','取消内容')")),
        u("4"));
    undo::moveToTrash(*db, {1}, kNow);
    EXPECT_EQ(book::trashCount(*db), 1);
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(scalar(*db, u("SELECT 名前 FROM メール")), u("山田"));
}

}  // namespace

// An import's step holds exactly the addresses written since it began, however many, and an import
// that wrote none leaves no step.
TEST(ImportStep, HoldsTheAddressesAddedSinceItBeganAndIsNotMadeForNone) {
    TempDataDir dir;
    auto db = dir.createDb();
    insertAddress(*db, u("既存"), u("old@x.jp"));
    const std::int64_t start = undo::importStart(*db);
    std::vector<std::int64_t> added;
    for (int i = 0; i < 150; ++i) added.push_back(insertAddress(*db, u("n"), QStringLiteral("a%1@x.jp").arg(i)));
    undo::recordImport(*db, start);
    const std::optional<book::UndoStep> step = book::newestDoneStep(*db);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, undo::kImportStep);
    EXPECT_EQ(book::undoTargets(*db, step->number), added);

    undo::recordImport(*db, undo::importStart(*db));
    EXPECT_EQ(book::newestDoneStep(*db)->number, step->number);
}
