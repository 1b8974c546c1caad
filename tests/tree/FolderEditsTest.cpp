/*
 * Checks the rules for folder keys such as r0r1r2, where each step is an r and a number and a
 * parent's key is the beginning of its child's. The first tests need no database: they split keys,
 * judge folder names and plan moves as lists of new keys. The Mirror tests then record edits in a
 * database and read back two things, the key and name rows and the log of changed paths.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "book/RenameLog.h"
#include "store/Database.h"
#include "support/MirrorRows.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/FolderEdits.h"

using namespace testing_support;

namespace {

TEST(NodeKeys, LastStepPositionAndParentKeyFollowTheLastR) {
    // The position is the index just after the last r, and the parent is all that stands before
    // that r. In r0r4r1r12 the last r is at 6, giving 7 and r0r4r1. A key of one step has an empty
    // parent, whatever its number.
    const struct {
        const char* key;
        int position;
        const char* parent;
    } cases[] = {{"r0r1r2", 5, "r0r1"}, {"r0r10", 3, "r0"}, {"r0", 1, ""}, {"r57", 1, ""}, {"r0r4r1r12", 7, "r0r4r1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tree::lastStepPosition(u(c.key)), c.position) << c.key;
        EXPECT_EQ(tree::parentKeyOf(u(c.key)), u(c.parent)) << c.key;
    }
}

TEST(FolderNames, SeparatorsAndTheBlankMarkerAreRefused) {
    using tree::NameFault;
    // Only a name that is exactly one space is the blank marker; two spaces or a leading space
    // pass. The full-width backslash is no separator.
    const std::pair<const char*, NameFault> cases[] = {
        {"", NameFault::Empty},        {"A\\B", NameFault::Separator}, {"A/B", NameFault::Separator},
        {" ", NameFault::BlankMarker}, {"  ", NameFault::None},        {" A", NameFault::None},
        {"ルート", NameFault::None},   {"＼", NameFault::None},
    };
    for (const auto& [name, fault] : cases) EXPECT_EQ(tree::folderNameFault(u(name)), fault) << name;
}

struct MoveCase {
    const char* name;
    QStringList tree;     // every key before the move
    QStringList subtree;  // S first, parents before children
    const char* target;
    // Goes up by one only when the moved folder can't keep its own number under the target.
    int nextNodeNumber;
    QStringList newKeys;
    int nextNodeNumberAfter;
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its name.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlanMove, GivesEveryNodeItsNewKey) {
    const MoveCase& c = GetParam();
    const QSet<QString> keys(c.tree.begin(), c.tree.end());
    // A copy, because planMove counts it up in place.
    int next = c.nextNodeNumber;
    const std::vector<tree::KeyMove> moves = tree::planMove(
        c.subtree, u(c.target), [&](const QString& k) { return keys.contains(k); }, next);
    QStringList newKeys;
    for (const tree::KeyMove& m : moves) newKeys.append(m.newKey);
    EXPECT_EQ(newKeys, c.newKeys);
    EXPECT_EQ(next, c.nextNodeNumberAfter);
    // Must stop the test here, since the next line reads the first move.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].newParentKey, u(c.target));
    // Below the moved folder, each node's parent must be the new key's own parent, not the old
    // one.
    for (size_t i = 1; i < moves.size(); ++i) EXPECT_EQ(moves[i].newParentKey, tree::parentKeyOf(moves[i].newKey));
}

// The sample tree: A r0r1 (B r0r1r2, C r0r1r3), D r0r4; nextNodeNumber 6.
const QStringList kSample = {"r0", "r0r1", "r0r1r2", "r0r1r3", "r0r4"};

// The moved folder keeps its last number if that key is free under the target: r0r4 onto r0r1
// gives r0r1r4. Otherwise it takes the next number: r0r4 onto r0 finds r0r4 held by itself,
// becomes r0r6, and 6 turns to 7. Nodes below keep their last steps either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMove,
    ::testing::Values(MoveCase{"LeafOntoAnotherFolder", kSample, {"r0r4"}, "r0r1", 6, {"r0r1r4"}, 6},
                      MoveCase{"FolderWithChildren",
                               kSample,
                               {"r0r1", "r0r1r2", "r0r1r3"},
                               "r0r4",
                               6,
                               {"r0r4r1", "r0r4r1r2", "r0r4r1r3"},
                               6},
                      MoveCase{"OntoTheRoot", kSample, {"r0r1r2"}, "r0", 6, {"r0r2"}, 6},
                      MoveCase{"OntoTheOwnParentTakesAFreshNumber",
                               {"r0", "r0r1", "r0r1r5", "r0r1r5r6"},
                               {"r0r1r5", "r0r1r5r6"},
                               "r0r1",
                               9,
                               {"r0r1r9", "r0r1r9r6"},
                               10},
                      MoveCase{"TopLevelOntoTheRoot", kSample, {"r0r4"}, "r0", 6, {"r0r6"}, 7},
                      MoveCase{"FolderAddedInTheEditor",
                               {"r0", "r0r1", "r6", "r6r7"},
                               {"r6", "r6r7"},
                               "r0r1",
                               8,
                               {"r0r1r6", "r0r1r6r7"},
                               8},
                      MoveCase{"NumbersOfTwoDigits",
                               {"r0", "r0r1", "r0r1r2", "r0r1r11", "r0r3"},
                               {"r0r1", "r0r1r2", "r0r1r11"},
                               "r0r3",
                               12,
                               {"r0r3r1", "r0r3r1r2", "r0r3r1r11"},
                               12}),
    [](const auto& info) { return std::string(info.param.name); });

class Mirror : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        // r0r10 begins with the text r0r1 but is its sibling, so matching a subtree by bare prefix
        // would take too much. Each name is its key in capitals, which tells untouched rows from
        // written ones.
        for (const char* key : {"r0", "r0r1", "r0r1r2", "r0r10", "r0r10r11"})
            db->execute(u("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)"), {u(key), u(key).toUpper()});
    }
    QStringList mirror() { return mirrorRows(*db); }
    QStringList log() {
        QStringList out;
        for (const store::Row& r :
             db->query(u("SELECT 予備１, 予備２, キー FROM コード WHERE 区分 = '変換' ORDER BY ID")))
            out.append(r[0].toText() + u'>' + r[1].toText() + (r[2].isNull() ? u("") : u("!")));
        return out;
    }
    // Declared before db, so the database is destroyed before its directory.
    TempDataDir dir;
    std::unique_ptr<store::Database> db;
};

TEST_F(Mirror, DeletionTakesTheSubtreeAndLeavesTheFolderWithALongerNumber) {
    tree::recordDeletion(*db, u("r0r1"), u("A"));
    EXPECT_EQ(mirror(), (QStringList{u("r0:R0"), u("r0r10:R0R10"), u("r0r10r11:R0R10R11")}));
    // A deletion is logged with a single space as the new path.
    EXPECT_EQ(log(), QStringList{u("A> ")});
}

TEST_F(Mirror, MoveAddsTheCopiesAndRemovesTheOldSubtree) {
    tree::recordMove(*db, {{u("r0r10r1"), u("A")}, {u("r0r10r1r2"), u("B")}}, u("r0r1"), u("A"), u("J\\A"));
    EXPECT_EQ(mirror(),
              (QStringList{u("r0:R0"), u("r0r10:R0R10"), u("r0r10r11:R0R10R11"), u("r0r10r1:A"), u("r0r10r1r2:B")}));
    EXPECT_EQ(log(), QStringList{u("A>J\\A")});
    EXPECT_TRUE(book::renameLogHasRows(*db));
}

TEST_F(Mirror, AdditionAndRenameEachWriteOneLogRow) {
    EXPECT_FALSE(book::renameLogHasRows(*db));
    tree::recordAddition(*db, u("r6"), u("新"));
    tree::recordRename(*db, u("r0r1r2"), u("X"), u("R0R1\\R0R1R2"), u("R0R1\\X"));
    // The renamed row keeps its place, third in the list.
    EXPECT_EQ(mirror().mid(2, 1), QStringList{u("r0r1r2:X")});
    EXPECT_EQ(mirror().last(), u("r6:新"));
    // An addition logs the same name on both sides, a rename the full old and new paths.
    EXPECT_EQ(log(), (QStringList{u("新>新"), u("R0R1\\R0R1R2>R0R1\\X")}));
}

}  // namespace
