#include <gtest/gtest.h>

#include "store/Database.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/FolderRewrite.h"

using namespace testing_support;

namespace {

struct RuleCase {
    const char* set;
    const char* oldPath;
    const char* newPath;  // "" for a deleted folder
    const char* expected;
};

TEST(FolderSetRule, RewritesOnlyTheWholePathAndItsSubfolders) {
    const RuleCase cases[] = {
        {"A/", "A", "B", "B/"},
        {"X/A/", "A", "B", "X/B/"},
        {"A\\C/", "A", "B", "B\\C/"},
        {"AB/", "A", "B", "AB/"},
        {"X\\A/", "A", "B", "X\\A/"},
        {"X/A\\C/", "A", "B", "X/B\\C/"},
        {"A/A\\C/Z/", "A", "B\\D", "B\\D/B\\D\\C/Z/"},
        {"A/", "a", "b", "A/"},    // exact, though the statement ignores case
        {"Ａ/", "A", "B", "Ａ/"},  // width counts too
        {"A\\B/", "A\\B", "A\\C", "A\\C/"},
        {"A\\B/", "A\\B\\C", "X", "A\\B/"},
        {"A/", "A", "", " "},  // the last folder goes: the blank marker
        {"A/X/", "A", "", "X/"},
        {"A\\C/", "A", "", " "},
        {"X/A\\C/", "A", "", "X/"},
        {"AB/A/", "A", "", "AB/"},
        {" ", "A", "B", " "},
        {"家族", "家族", "親族", "親族/"},  // a last path without its "/" is still a path
        {"AB", "A", "B", "AB"},             // and a set that keeps its paths keeps its text
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(tree::rewriteFolderSet(u(c.set), u(c.oldPath), u(c.newPath)), u(c.expected))
            << c.set << " (" << c.oldPath << " -> " << c.newPath << ")";
}

// A small address book with a rename log, and the sets after the rewrite.
class ApplyEdits : public ::testing::Test {
  protected:
    void SetUp() override { db = dir.createDb(); }

    std::int64_t address(const char* set) { return insertAddress(*db, u("名"), u("a@x.jp"), {}, u(set)); }
    void log(const char* oldPath, const char* newPath) {
        db->execute(u("INSERT INTO コード (区分,予備１,予備２) VALUES('変換',?,?)"), {u(oldPath), u(newPath)});
    }
    QString setOf(std::int64_t id) { return scalar(*db, u("SELECT キー FROM メール WHERE ID = ?"), {id}); }
    QStringList folderRows() {
        QStringList rows;
        for (const store::Row& r : db->query(u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
            rows.append(r[0].toText());
        return rows;
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
};

TEST_F(ApplyEdits, ChangesApplyInLogOrderSoAChainEndsAtTheFinalPath) {
    const std::int64_t a = address("A/"), x = address("X/A\\C/"), ab = address("AB/"), xa = address("X\\A/");
    const std::int64_t lower = address("a/"), other = address("Q/");
    log("A", "B");
    log("B", "C\\B");
    tree::applyFolderEdits(*db, tree::readRenameLog(*db), {});
    EXPECT_EQ(setOf(a), u("C\\B/"));
    EXPECT_EQ(setOf(x), u("X/C\\B\\C/"));
    EXPECT_EQ(setOf(ab), u("AB/"));
    EXPECT_EQ(setOf(xa), u("X\\A/"));
    EXPECT_EQ(setOf(lower), u("a/"));
    EXPECT_EQ(setOf(other), u("Q/"));
    // The log stays; the editor's next opening empties it.
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM コード WHERE 区分 = '変換'")), u("2"));
}

TEST_F(ApplyEdits, DeletionDropsTheFolderWithItsSubfoldersFromEverySet) {
    const std::int64_t a = address("A/"), ax = address("A/X/"), ac = address("A\\C/"), xac = address("X/A\\C/");
    log("A", " ");
    const std::vector<tree::FolderChange> read = tree::readRenameLog(*db);
    ASSERT_EQ(read, (std::vector<tree::FolderChange>{{u("A"), QString()}}));
    tree::applyFolderEdits(*db, read, {});
    EXPECT_EQ(setOf(a), u(" "));
    EXPECT_EQ(setOf(ax), u("X/"));
    EXPECT_EQ(setOf(ac), u(" "));
    EXPECT_EQ(setOf(xac), u("X/"));
}

TEST_F(ApplyEdits, LikeWildcardsInAPathAreMatchedLiterally) {
    const std::int64_t pct = address("50%/"), other = address("50x/");
    log("50%", "半分");
    log("5_x", "Z");
    tree::applyFolderEdits(*db, tree::readRenameLog(*db), {});
    EXPECT_EQ(setOf(pct), u("半分/"));
    EXPECT_EQ(setOf(other), u("50x/"));
}

TEST_F(ApplyEdits, FolderListRowsAreReplacedByTheLeafPathsInOrder) {
    for (const char* old : {"Old", "A"}) db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(old)});
    db->execute(u("INSERT INTO コード (キー,区分) VALUES('x','他')"));
    log("N", "N");
    tree::applyFolderEdits(*db, tree::readRenameLog(*db), {u("A\\B"), u("A\\C"), u("D")});
    EXPECT_EQ(folderRows(), (QStringList{u("A\\B"), u("A\\C"), u("D")}));
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM コード WHERE 区分 = '他'")), u("1"));

    tree::applyFolderEdits(*db, tree::readRenameLog(*db), {});
    EXPECT_TRUE(folderRows().isEmpty());
}

// The main list's filter follows the edits of one editor visit to where its folder ends up.
TEST(PathAfterEdits, FollowsRenamesAndMovesInOrderAndEndsAtADeletion) {
    using Log = std::vector<tree::FolderChange>;
    struct Case {
        const char* path;
        Log log;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"友人", {{u("友人"), u("親友")}}, u("親友")},
        {"学校\\友人", {{u("学校"), u("大学")}}, u("大学\\友人")},                          // a folder above it renamed
        {"友人", {{u("友人"), u("親友")}, {u("親友"), u("学校\\親友")}}, u("学校\\親友")},  // a chain
        {"友人", {{u("友人"), QString()}}, std::nullopt},
        {"学校\\友人", {{u("学校"), QString()}}, std::nullopt},  // deleted with the folder above it
        {"友人", {{u("友人"), u("親友")}, {u("親友"), QString()}}, std::nullopt},
        {"友人会", {{u("友人"), u("親友")}}, u("友人会")},                  // only whole folder names
        {"学校\\友人", {{u("友人"), QString()}}, u("学校\\友人")},          // another folder of that name
        {"Ａ", {{u("A"), u("B")}}, u("Ａ")},                                // exact: width counts
        {"友人", {{u("家族"), u("家族")}, {u("新"), u("新")}}, u("友人")},  // adds and other folders
    };
    for (const Case& c : cases) EXPECT_EQ(tree::pathAfterEdits(u(c.path), c.log), c.expected) << c.path;
}

// Renaming or moving a folder onto the path of another folder of the same set makes the two one
// folder, which the set then names once.
TEST(FolderSetRule, APathMadeEqualToAnotherOfTheSetIsNamedOnce) {
    const RuleCase cases[] = {
        {"友人/親友/", "友人", "親友", "親友/"},  // the first stays
        {"親友/友人/", "友人", "親友", "親友/"},
        {"X/友人/Y/親友/Z/", "友人", "親友", "X/親友/Y/Z/"},
        {"友人\\同僚/学校\\友人\\同僚/", "友人", "学校\\友人", "学校\\友人\\同僚/"},  // subfolders meet too
        {"友人/友人\\同僚/親友/", "友人", "親友", "親友/親友\\同僚/"},
        {"X/X/A/", "A", "X", "X/X/"},  // a double that the change did not make stays
        {"A/A/", "A", "B", "B/B/"},
        {"友人/親友/", "友人", "", "親友/"},
        {"友人/Ａ/", "友人", "A", "A/Ａ/"},  // exact: width counts
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(tree::rewriteFolderSet(u(c.set), u(c.oldPath), u(c.newPath)), u(c.expected))
            << c.set << " (" << c.oldPath << " -> " << c.newPath << ")";
}

}  // namespace
