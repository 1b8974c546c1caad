#include <gtest/gtest.h>

#include <QDateTime>

#include "book/Selection.h"
#include "store/Error.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "undo/History.h"
#include "undo/Merge.h"

using namespace testing_support;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

const char* kInsertRoster = "INSERT INTO 名簿 (ID, 姓, 名, 携帯電話, 住所１, メール) VALUES (?, ?, ?, ?, ?, ?)";

// Three entries of one person under one e-mail address: 1 is short-named with two folders and a
// detail record of two fields linked through 予備１; 2 has the long name, no reading and a card on
// the server; 3 has the reading, six folders of its own and a record of three fields that names it.
class Merge : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        insertAddress(*db, u("山田"), u("yamada@x.jp"), {}, u("友人/仕事/"));
        insertAddress(*db, u("山田 太郎"), u("Yamada@x.jp"), {}, {});
        insertAddress(*db, u("やまだ"), u("yamada@x.jp"), u("やまだ たろう"), u("a/b/c/d/e/仕事/"));
        insertAddress(*db, u("他人"), u("other@x.jp"));
        db->execute(u(kInsertRoster), {5, u("山田"), u("太郎"), {}, {}, {}});
        db->execute(u("UPDATE メール SET 予備１ = '5' WHERE ID = 1"));
        db->execute(u(kInsertRoster), {6, u("山田"), u("太郎"), u("090"), {}, u("3")});
        db->execute(u("INSERT INTO 同期アドレス (ID, href, ETag) VALUES (2, '/b/2.vcf', '\"e2\"')"));
        book::addToSelection(*db, {{2, u("山田 太郎"), u("Yamada@x.jp")}, {4, u("他人"), u("other@x.jp")}});
    }

    QStringList rows(const char* sql) { return queryRows(*db, u(sql)); }
    QStringList state() {
        return rows(
            "SELECT 'メール', ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール UNION ALL "
            "SELECT 'ゴミ箱', ID, 名前, アドレス, ふりがな, キー, 予備１ FROM ゴミ箱 UNION ALL "
            "SELECT '選択', ID2, 名前, アドレス, NULL, NULL, NULL FROM クローン UNION ALL "
            "SELECT '同期', ID, href, NULL, NULL, NULL, NULL FROM 同期アドレス");
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
};

TEST_F(Merge, TheDefaultsTakeTheLongestTextsTheUnionTheFullerRecordAndTheLowestId) {
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {3, 1, 2});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].detailId, u("5"));
    EXPECT_EQ(c[2].detailId, u("6"));  // found through the record's メール
    EXPECT_EQ(c[2].detailFilled, 3);
    const undo::MergeChoice d = undo::defaultChoice(c);
    EXPECT_EQ(d.keep, 0);
    EXPECT_EQ(d.name, 1);
    EXPECT_EQ(d.reading, 2);
    EXPECT_EQ(d.detail, std::optional<int>(2));
    EXPECT_EQ(d.folders, std::nullopt);
    EXPECT_EQ(undo::chosenFolders(c, d), (QStringList{u("友人"), u("仕事"), u("a"), u("b"), u("c"), u("d"), u("e")}));

    // Eleven distinct folders: the union stops at ten.
    db->execute(u("UPDATE メール SET キー = 'f/g/h/i/' WHERE ID = 2"));
    EXPECT_EQ(undo::chosenFolders(undo::readCandidates(*db, {1, 2, 3}), d).size(), undo::kMaxFolders);
}

TEST_F(Merge, MergingThreeKeepsOneWithTheChoicesAndTheOthersFollowIt) {
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 2, 3});
    undo::mergeAddresses(*db, c, undo::defaultChoice(c), kNow);
    EXPECT_EQ(state(), (QStringList{u("メール|1|山田 太郎|yamada@x.jp|やまだ たろう|友人/仕事/a/b/c/d/e/|6"),
                                    u("メール|4|他人|other@x.jp| | |"), u("ゴミ箱|2|山田 太郎|Yamada@x.jp| | |"),
                                    u("ゴミ箱|3|やまだ|yamada@x.jp|やまだ たろう|a/b/c/d/e/仕事/|"),
                                    u("選択|1|山田 太郎|Yamada@x.jp|||"), u("選択|4|他人|other@x.jp|||"),
                                    u("同期|1|/b/2.vcf||||")}));
    EXPECT_EQ(rows("SELECT count(*) FROM 名簿"), QStringList{u("2")});  // the records stay
}

TEST_F(Merge, EachLineTakesTheChosenValue) {
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 2});
    undo::MergeChoice choice;
    choice.keep = 1;
    choice.name = 0;
    choice.address = 1;
    choice.reading = 0;
    choice.folders = 1;  // 2 has none: the blank marker
    choice.detail = std::nullopt;
    undo::mergeAddresses(*db, c, choice, kNow);
    // 2 already has a card, so the pairing stays its own.
    EXPECT_EQ(rows("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール WHERE ID = 2"),
              QStringList{u("2|山田|Yamada@x.jp| | |")});
    EXPECT_EQ(rows("SELECT ID FROM ゴミ箱"), QStringList{u("1")});
    EXPECT_EQ(rows("SELECT ID FROM 同期アドレス"), QStringList{u("2")});
}

TEST_F(Merge, UndoGivesEveryRowBackAndRedoMergesAgainAcrossAReopen) {
    const QStringList before = state();
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 2, 3});
    undo::mergeAddresses(*db, c, undo::defaultChoice(c), kNow);
    const QStringList merged = state();
    db.reset();
    db = dir.openDb();
    EXPECT_EQ(undo::undoText(*undo::nextUndo(*db)), u("『山田 太郎』の統合を元に戻す"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    // The selection entry and the card that followed the kept address are 2's again.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(undo::redoNext(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(state(), merged);
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(state(), before);
}

// An entry the user took out of the selection after the merge stays out when the merge is taken
// back; the kept address's own entry stays with it.
TEST_F(Merge, UndoGivesBackOnlyTheMovedEntriesThatAreStillThere) {
    book::addToSelection(*db, {{1, u("山田"), u("yamada@x.jp")}});
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 2, 3});
    undo::mergeAddresses(*db, c, undo::defaultChoice(c), kNow);
    EXPECT_EQ(rows("SELECT ID2 FROM クローン ORDER BY ID"), (QStringList{u("1"), u("4"), u("1")}));
    db->execute(u("DELETE FROM クローン WHERE 名前 = '山田 太郎'"));
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Done);
    EXPECT_EQ(rows("SELECT ID2 || '|' || 名前 FROM クローン ORDER BY ID"), (QStringList{u("4|他人"), u("1|山田")}));
}

TEST_F(Merge, AnUndoIsRefusedWhenTheKeptAddressWasEditedSince) {
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 2});
    undo::mergeAddresses(*db, c, undo::defaultChoice(c), kNow);
    db->execute(u("UPDATE メール SET 名前 = '山田 太郎（編集）' WHERE ID = 1"));
    const QStringList edited = state();
    EXPECT_EQ(undo::undoLast(*db, kNow), undo::Outcome::Cut);
    EXPECT_EQ(state(), edited);
    EXPECT_EQ(undo::nextUndo(*db), std::nullopt);
}

TEST_F(Merge, OneAddressIsNoMerge) {
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {1, 99});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_THROW(undo::mergeAddresses(*db, c, undo::defaultChoice(c), kNow), std::invalid_argument);
}

}  // namespace
