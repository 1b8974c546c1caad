/*
 * Turns the path rows of コード into folder trees and checks the nodes of a controls::Tree, the
 * mirror of them in the table 予備１, and the paths read back from node keys. Small shapes are
 * table-driven, while wide, very deep and stale inputs have tests of their own. A node's key is
 * its parent's key plus "r" and a number that counts up over the whole build, so the expected keys
 * depend on the order of the rows.
 */
#include <gtest/gtest.h>

#include "controls/Tree.h"
#include "store/Transaction.h"
#include "support/MirrorRows.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "support/TreeText.h"
#include "tree/FolderTree.h"

using namespace testing_support;

namespace {

struct BuildCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    QStringList rows;
    QStringList tree;
};

// GoogleTest calls this to show a parameter; without it a failing case would be printed as raw
// bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

class BuildFolderTree : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildFolderTree, BuildsTheTreeAndItsMirror) {
    TempDataDir dir;
    auto db = dir.createDb();
    for (const QString& path : GetParam().rows)
        db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {path});
    controls::Tree t;
    tree::buildFolderTree(*db, t.nodes());
    EXPECT_EQ(describe(t, QStringLiteral("r0")), GetParam().tree);
    QStringList expectedMirror;
    // The mirror lists the same nodes in the same order but without depth, so "  r0r1r2:B" is
    // expected there as "r0r1r2:B".
    for (const QString& line : GetParam().tree) expectedMirror.append(line.trimmed());
    EXPECT_EQ(mirrorRows(*db), expectedMirror);
}

// In TwoLevels, A\B creates r0r1 and r0r1r2, A\C reuses A and adds r0r1r3, and D gets r0r4: the
// counter does not restart under another parent. A path ends at its first empty component, so a
// leading backslash leaves nothing to add. The prefix Cases puts these tests in a suite apart from
// the plain TEST(BuildFolderTree, ...) ones, which use no fixture.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFolderTree,
    ::testing::Values(
        BuildCase{"NoRows", {}, {"r0:ルート"}},
        BuildCase{"TwoLevels", {"A\\B", "A\\C", "D"}, {"r0:ルート", " r0r1:A", "  r0r1r2:B", "  r0r1r3:C", " r0r4:D"}},
        BuildCase{"RowOrderNotNameOrder", {"B", "A"}, {"r0:ルート", " r0r1:B", " r0r2:A"}},
        BuildCase{"KnownPathAddsNothing", {"A\\B", "A"}, {"r0:ルート", " r0r1:A", "  r0r1r2:B"}},
        BuildCase{"CaseCounts", {"a", "A"}, {"r0:ルート", " r0r1:a", " r0r2:A"}},
        BuildCase{"EmptyComponentEndsThePath", {"A\\\\B"}, {"r0:ルート", " r0r1:A"}},
        BuildCase{"LeadingBackslashAddsNothing", {"\\A", ""}, {"r0:ルート"}},
        BuildCase{"DeepPathJoinsExistingBranch",
                  {"A\\B", "A\\B\\C", "A\\X"},
                  {"r0:ルート", " r0r1:A", "  r0r1r2:B", "   r0r1r2r3:C", "  r0r1r4:X"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildFolderTree, MoreThanAHundredChildrenAndComponents) {
    TempDataDir dir;
    auto db = dir.createDb();
    for (int i = 0; i < 150; ++i)
        db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"),
                    {QStringLiteral("親\\子%1").arg(i)});
    QStringList deep;
    for (int i = 0; i < 120; ++i) deep.append(QStringLiteral("d%1").arg(i));
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {deep.join(u'\\')});
    controls::Tree t;
    tree::buildFolderTree(*db, t.nodes());
    const QString parent = QStringLiteral("r0r1");
    ASSERT_EQ(t.children(parent), 150);
    EXPECT_EQ(t.text(t.lastSiblingKey(t.childKey(parent))), QStringLiteral("子149"));
    // 親 takes number 1 and 子0 number 2, so 子149 takes 149 + 2 = 151.
    EXPECT_EQ(t.lastSiblingKey(t.childKey(parent)), QStringLiteral("r0r1r151"));
    // The deep path was inserted last, so its first folder, d0, is the last sibling of 親.
    QString key = t.lastSiblingKey(QStringLiteral("r0r1"));
    EXPECT_EQ(tree::nodePath(t.nodes(), key), QStringLiteral("d0"));
    int depth = 1;
    while (t.children(key) > 0) {
        key = t.childKey(key);
        ++depth;
    }
    EXPECT_EQ(depth, 120);
    EXPECT_EQ(tree::nodePath(t.nodes(), key), deep.join(u'\\'));
    // The root, 親, its 150 children and the 120 levels of the deep path make 272 rows.
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM 予備１"))[0][0].toInt(), 1 + 1 + 150 + 120);
}

// An import with many distinct group cells puts thousands of folders side by side, and every one
// of them is built in its place. (Finding a row's folder among its siblings once listed them all
// again for every row; BM_BuildFolderTreeSiblings measures that cost.)
TEST(BuildFolderTree, TwentyThousandSiblingFoldersAllLoad) {
    constexpr int kFolders = 20000;
    TempDataDir dir;
    auto db = dir.createDb();
    {
        store::Transaction tx(*db);
        // The modulo yields every path twice; the second pass must find the existing folders and
        // add nothing, which leaves 10,000 parents with one child each.
        for (int i = 0; i < kFolders; ++i)
            db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"),
                        {QStringLiteral("取引先%1\\担当").arg(i % (kFolders / 2))});
        tx.commit();
    }
    controls::Tree t;
    tree::buildFolderTree(*db, t.nodes());
    ASSERT_EQ(t.children(QStringLiteral("r0")), kFolders / 2);
    EXPECT_EQ(t.count(), 1 + kFolders);
    const QString last = t.lastSiblingKey(t.childKey(QStringLiteral("r0")));
    // Each new path uses two numbers, parent then child, so parent k gets 2k + 1 and the last one,
    // k = 9999, gets 19999.
    EXPECT_EQ(last, QStringLiteral("r0r%1").arg(kFolders - 1));
    EXPECT_EQ(tree::nodePath(t.nodes(), t.childKey(last)), QStringLiteral("取引先%1\\担当").arg(kFolders / 2 - 1));
}

// A path of 50,000 levels (one imported group cell) is followed down to the deepest level the
// builder serves; building all of it ran the program out of memory.
TEST(BuildFolderTree, VeryDeepPathStopsAtTheDeepestLevel) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"),
                {QStringList(50000, QStringLiteral("階層")).join(u'\\')});
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {QStringLiteral("B")});
    controls::Tree t;
    tree::buildFolderTree(*db, t.nodes());
    int depth = 0;
    QString key = QStringLiteral("r0");
    while (t.children(key) > 0) {
        key = t.childKey(key);
        ++depth;
    }
    EXPECT_EQ(depth, tree::kDeepestLevel);
    EXPECT_EQ(tree::nodePath(t.nodes(), key), QStringList(tree::kDeepestLevel, QStringLiteral("階層")).join(u'\\'));
    // The root, the levels kept of the long path, and B: cutting one path short does not stop the
    // rows after it.
    EXPECT_EQ(t.count(), 1 + tree::kDeepestLevel + 1);
    EXPECT_EQ(t.text(t.lastSiblingKey(t.childKey(QStringLiteral("r0")))), QStringLiteral("B"));
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM 予備１"))[0][0].toInt(), t.count());
}

TEST(BuildFolderTree, RebuildReplacesTheMirror) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r9','old')"));
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('X','メール')"));
    // Shares the table with the folder rows but has another 区分, so it must not become a folder.
    db->execute(QStringLiteral("INSERT INTO コード (予備１,予備２,区分) VALUES('Y','Y','変換')"));
    controls::Tree t;
    tree::buildFolderTree(*db, t.nodes());
    EXPECT_EQ(mirrorRows(*db), (QStringList{QStringLiteral("r0:ルート"), QStringLiteral("r0r1:X")}));
    EXPECT_TRUE(t.isExpanded(t.indexOf(QStringLiteral("r0"))));
}

TEST(NodePath, WalksUpToTheRoot) {
    controls::Tree t;
    t.addNode({}, QStringLiteral("r0"), QStringLiteral("ルート"));
    // Has the same text as the root, so a walk that recognised the root by its text would lose
    // this folder from the path.
    t.addNode(QStringLiteral("r0"), QStringLiteral("r0r1"), QStringLiteral("ルート"));
    t.addNode(QStringLiteral("r0r1"), QStringLiteral("r0r1r2"), QStringLiteral("B"));
    // A key need not extend its parent's: r57 hangs under r0 through the parent argument alone.
    // Its path is just its own text, since the root adds no component.
    t.addNode(QStringLiteral("r0"), QStringLiteral("r57"), QStringLiteral("new"));
    EXPECT_EQ(tree::nodePath(t.nodes(), QStringLiteral("r0r1r2")), QStringLiteral("ルート\\B"));
    EXPECT_EQ(tree::nodePath(t.nodes(), QStringLiteral("r57")), QStringLiteral("new"));
}

}  // namespace
