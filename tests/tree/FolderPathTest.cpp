/*
 * Fixes the text rules of folder paths and folder sets: a backslash parts the levels of one path,
 * and a slash ends each path of a set. Matching compares whole paths, so neither a subfolder nor a
 * longer name counts as the folder.
 */
#include <gtest/gtest.h>

#include "support/Text.h"
#include "tree/FolderPath.h"

namespace {

TEST(FolderPath, SplittingKeepsEmptyComponents) {
    // The empty path splits into one empty component, not into an empty list, and a backslash at
    // either end leaves an empty component there.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("A\\B"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A"), {QStringLiteral("A")}},
        {QString(), {QString()}},
        {QStringLiteral("A\\"), {QStringLiteral("A"), QString()}},
        {QStringLiteral("\\A"), {QString(), QStringLiteral("A")}},
    };
    for (const auto& [path, parts] : cases) EXPECT_EQ(tree::splitFolderPath(path), parts) << path.toStdString();
}

TEST(FolderPath, MembershipIsExactAndNeedsTheWholePath) {
    struct Case {
        const char* set;
        const char* path;
        bool in;
    };
    // An entry counts only with its closing slash: the set "A" does not contain the path A, though
    // folderSetPaths does list it.
    const Case cases[] = {
        {"A/", "A", true},  {"X/A/", "A", true}, {"A\\B/", "A", false}, {"AB/", "A", false}, {"A\\B/", "A\\B", true},
        {"a/", "A", false}, {" ", "A", false},   {"X\\A/", "A", false}, {"A", "A", false},   {"B/A/C/", "A", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree::inFolderSet(QString::fromUtf8(c.set), QString::fromUtf8(c.path)), c.in)
            << c.set << " " << c.path;
}

TEST(FolderPath, FolderSetPaths) {
    EXPECT_EQ(tree::folderSetPaths(QStringLiteral("A\\B/C/")),
              (QStringList{QStringLiteral("A\\B"), QStringLiteral("C")}));
    EXPECT_EQ(tree::folderSetPaths(QStringLiteral("A")), QStringList{QStringLiteral("A")});
    // A single blank stands for a set without folders, not for a folder named with a space.
    EXPECT_TRUE(tree::folderSetPaths(QStringLiteral(" ")).isEmpty());
}

}  // namespace
