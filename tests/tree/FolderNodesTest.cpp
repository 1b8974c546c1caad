/*
 * Turns lists of backslash-separated folder paths into flat node lists and compares them with the
 * expected ones. Each table case pairs its paths with a complete list, which nodesOf always opens
 * with the root r0, so a missing, extra or misplaced node fails the comparison. The depth test
 * makes its own long paths with levels and checks the resulting chain node by node against
 * kDeepestLevel.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "support/Text.h"
#include "tree/FolderNodes.h"

namespace tree {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// FolderNode; in the unnamed namespace below it would not be picked up for failure messages.
void PrintTo(const FolderNode& n, std::ostream* os) {
    *os << n.key.toStdString() << " \"" << n.text.toStdString() << "\" below " << n.parentKey.toStdString();
}
}  // namespace tree

namespace {

using testing_support::u;
using tree::FolderNode;

// A node as {key, text, parent key}.
struct N {
    const char* key;
    const char* text;
    const char* parent;
};

// Puts the root in front of the listed nodes, so an empty list means the root alone, which is what
// no rows at all must give.
std::vector<FolderNode> nodesOf(std::initializer_list<N> list) {
    std::vector<FolderNode> nodes{{u("r0"), u("ルート"), QString()}};
    for (const N& n : list) nodes.push_back({u(n.key), u(n.text), u(n.parent)});
    return nodes;
}

struct BuildCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<const char*> paths;
    std::vector<FolderNode> nodes;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderNodes : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FolderNodes, BuildsTheNodesInTheOrderTheyAreAdded) {
    QStringList paths;
    for (const char* p : GetParam().paths) paths.append(u(p));
    EXPECT_EQ(tree::folderNodes(paths), GetParam().nodes);
}

// Keys can be worked out by hand. In SharedPrefixes A and B take numbers 1 and 2, C takes 3 below
// r0r1, and D takes 4 below the root, hence r0r4. In EmptyComponentEndsThePath each path is cut at
// its first empty component, so those that begin with one add nothing and the others come down to
// the same A.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderNodes,
    ::testing::Values(
        BuildCase{"NoRows", {}, nodesOf({})},
        BuildCase{
            "SharedPrefixes",
            {"A\\B", "A\\C", "D"},
            nodesOf({{"r0r1", "A", "r0"}, {"r0r1r2", "B", "r0r1"}, {"r0r1r3", "C", "r0r1"}, {"r0r4", "D", "r0"}})},
        // The number in a key counts every node made before it, wherever it hangs.
        BuildCase{"KeysCountTheNodesMadeSoFar",
                  {"A\\B", "C\\D", "A\\E"},
                  nodesOf({{"r0r1", "A", "r0"},
                           {"r0r1r2", "B", "r0r1"},
                           {"r0r3", "C", "r0"},
                           {"r0r3r4", "D", "r0r3"},
                           {"r0r1r5", "E", "r0r1"}})},
        BuildCase{"KnownPathsAddNothing",
                  {"A\\B", "A", "A\\B", "A\\B"},
                  nodesOf({{"r0r1", "A", "r0"}, {"r0r1r2", "B", "r0r1"}})},
        BuildCase{"SiblingsKeepTheRowOrder",
                  {"B", "A", "C"},
                  nodesOf({{"r0r1", "B", "r0"}, {"r0r2", "A", "r0"}, {"r0r3", "C", "r0"}})},
        BuildCase{"SameTextOnEveryLevel",
                  {"A\\A\\A", "A\\A"},
                  nodesOf({{"r0r1", "A", "r0"}, {"r0r1r2", "A", "r0r1"}, {"r0r1r2r3", "A", "r0r1r2"}})},
        BuildCase{"EmptyComponentEndsThePath", {"A\\\\B", "A\\", "\\C", "", "A\\\\D"}, nodesOf({{"r0r1", "A", "r0"}})},
        // No folding of any kind: case, width, composed and decomposed accents, a trailing space.
        BuildCase{"MatchingIsExact",
                  {"a\\x", "A\\x", "ａ", "Ａ", "ｱ", "ア", "é", "e\u0301", "a "},
                  nodesOf({{"r0r1", "a", "r0"},
                           {"r0r1r2", "x", "r0r1"},
                           {"r0r3", "A", "r0"},
                           {"r0r3r4", "x", "r0r3"},
                           {"r0r5", "ａ", "r0"},
                           {"r0r6", "Ａ", "r0"},
                           {"r0r7", "ｱ", "r0"},
                           {"r0r8", "ア", "r0"},
                           {"r0r9", "é", "r0"},
                           {"r0r10", "e\u0301", "r0"},
                           {"r0r11", "a ", "r0"}})},
        // A folder called like the root is a folder like any other.
        BuildCase{"RootTextIsAFolderName",
                  {"ルート\\B", "ルート"},
                  nodesOf({{"r0r1", "ルート", "r0"}, {"r0r1r2", "B", "r0r1"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives L0 to L(n-1) and then last, so levels(2, "X") is L0\L1\X and X lies on level 3, one below
// n. A backslash inside last adds a further level.
QString levels(qsizetype n, const QString& last = {}) {
    QStringList parts;
    for (qsizetype i = 0; i < n; ++i) parts.append(QStringLiteral("L%1").arg(i));
    if (!last.isEmpty()) parts.append(last);
    return parts.join(u'\\');
}

// A path is followed down to the deepest level and no further, also where it runs along folders
// that are there already; a sibling on the deepest level itself still comes in.
TEST(FolderNodesDepth, PathsStopAtTheDeepestLevel) {
    const qsizetype deepest = tree::kDeepestLevel;
    // The first path is cut to the deepest level. X would lie one level below that and is dropped.
    // Y lies on the deepest level and comes in. The last path ends at the Y already there, since
    // its Z would be too deep.
    const std::vector<FolderNode> nodes = tree::folderNodes(
        {levels(deepest + 5), levels(deepest, u("X")), levels(deepest - 1, u("Y")), levels(deepest - 1, u("Y\\Z"))});
    // Root, chain and Y. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(nodes.size(), static_cast<size_t>(1 + deepest + 1));
    QString chain = u("r0");
    for (qsizetype level = 1; level <= deepest; ++level) {
        // The first path makes its nodes from the top down, so the node of a level has that level
        // as its index.
        const FolderNode& n = nodes[static_cast<size_t>(level)];
        EXPECT_EQ(n.parentKey, chain);
        chain += QStringLiteral("r%1").arg(level);
        EXPECT_EQ(n.key, chain);
        // Texts count from L0 while levels count from 1, hence the difference of one.
        EXPECT_EQ(n.text, QStringLiteral("L%1").arg(level - 1));
    }
    const FolderNode& y = nodes.back();
    EXPECT_EQ(y.text, u("Y"));
    // Y hangs below the node one level above the deepest, beside the last node of the chain.
    EXPECT_EQ(y.parentKey, nodes[static_cast<size_t>(deepest - 1)].key);
    // The root has number 0 and the chain used 1 to kDeepestLevel, so Y gets the next number
    // although it is not below the chain's end.
    EXPECT_EQ(y.key, y.parentKey + QStringLiteral("r%1").arg(deepest + 1));
}

}  // namespace
