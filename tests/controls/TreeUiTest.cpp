/*
 * Tests the tree that is addressed by string keys: building, walking and removing nodes, then
 * selection, mouse and keyboard, and the folder picture of the nodes. buildSample gives the first
 * group its six nodes, and an empty key in an answer means that there is no such node. The picture
 * tests render the tree's icon and the style's own folder icon at one size and compare the pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "controls/Tree.h"
#include "support/Text.h"

namespace {

// r0 (A: r0r1 with B r0r1r2, C r0r1r3; D r0r4), then the top-level rr0.
void buildSample(controls::Tree& t) {
    // An empty parent key makes a top-level node. Parents have to be added before their children,
    // because an unknown parent key throws.
    t.addNode({}, QStringLiteral("r0"), QStringLiteral("ルート"));
    t.addNode(QStringLiteral("r0"), QStringLiteral("r0r1"), QStringLiteral("A"));
    t.addNode(QStringLiteral("r0r1"), QStringLiteral("r0r1r2"), QStringLiteral("B"));
    t.addNode(QStringLiteral("r0r1"), QStringLiteral("r0r1r3"), QStringLiteral("C"));
    t.addNode(QStringLiteral("r0"), QStringLiteral("r0r4"), QStringLiteral("D"));
    t.addNode({}, QStringLiteral("rr0"), QStringLiteral("未グループリスト"));
}

TEST(Tree, NavigatesByKeys) {
    controls::Tree t;
    buildSample(t);
    EXPECT_EQ(t.count(), 6);
    EXPECT_EQ(t.childKey(QStringLiteral("r0")), QStringLiteral("r0r1"));
    EXPECT_EQ(t.nextKey(QStringLiteral("r0r1")), QStringLiteral("r0r4"));
    // The next key stays among the children of one parent: after r0r4 there is none, and the walk
    // does not climb to rr0.
    EXPECT_EQ(t.nextKey(QStringLiteral("r0r4")), QString());
    EXPECT_EQ(t.nextKey(QStringLiteral("r0")), QStringLiteral("rr0"));
    EXPECT_EQ(t.parentKey(QStringLiteral("r0r1r3")), QStringLiteral("r0r1"));
    EXPECT_EQ(t.parentKey(QStringLiteral("r0")), QString());
    EXPECT_EQ(t.lastSiblingKey(QStringLiteral("r0r1r2")), QStringLiteral("r0r1r3"));
    EXPECT_EQ(t.lastSiblingKey(QStringLiteral("r0")), QStringLiteral("rr0"));
    EXPECT_EQ(t.children(QStringLiteral("r0r1")), 2);
    EXPECT_EQ(t.children(QStringLiteral("r0r4")), 0);
    EXPECT_EQ(t.topLevelKeys(), (QStringList{QStringLiteral("r0"), QStringLiteral("rr0")}));
    t.setText(QStringLiteral("r0r4"), QStringLiteral("E"));
    EXPECT_EQ(t.text(QStringLiteral("r0r4")), QStringLiteral("E"));
}

TEST(Tree, KeysAreUniqueAndRelativesMustExist) {
    controls::Tree t;
    buildSample(t);
    EXPECT_THROW(t.addNode(QStringLiteral("r0"), QStringLiteral("r0r1"), QStringLiteral("X")), std::invalid_argument);
    EXPECT_THROW(t.addNode(QStringLiteral("r9"), QStringLiteral("r9r1"), QStringLiteral("X")), std::invalid_argument);
    // Neither refused call may leave a half-added node behind, so the count is still six.
    EXPECT_EQ(t.count(), 6);
}

TEST(Tree, RemoveTakesTheWholeSubtreeAndFreesItsKeys) {
    controls::Tree t;
    buildSample(t);
    // The highlight sits on a grandchild of r0, below the node that is removed, to show that it is
    // cleared with the subtree and not only with the node named.
    t.setDropHighlight(QStringLiteral("r0r1r2"));
    t.remove(QStringLiteral("r0r1"));
    // A, B and C are gone, which leaves r0, r0r4 and rr0.
    EXPECT_EQ(t.count(), 3);
    EXPECT_FALSE(t.contains(QStringLiteral("r0r1r2")));
    EXPECT_EQ(t.dropHighlight(), QString());
    EXPECT_EQ(t.childKey(QStringLiteral("r0")), QStringLiteral("r0r4"));
    // The freed key is used again below another parent, so the parent comes from the call and not
    // from the spelling of the key.
    t.addNode(QStringLiteral("r0r4"), QStringLiteral("r0r1"), QStringLiteral("A"));
    EXPECT_EQ(t.parentKey(QStringLiteral("r0r1")), QStringLiteral("r0r4"));
    t.clearNodes();
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.nodes().rowCount(), 0);
}

TEST(Tree, SelectionAndHitTest) {
    controls::Tree t;
    buildSample(t);
    t.resize(300, 300);
    t.show();
    // A node inside a closed parent has no visible rectangle, so its parents must be opened before
    // visualRect is asked below.
    t.ensureVisible(QStringLiteral("r0r1r2"));
    t.setSelectedKey(QStringLiteral("r0r1r2"));
    EXPECT_EQ(t.selectedKey(), QStringLiteral("r0r1r2"));
    const QRect r = t.visualRect(t.indexOf(QStringLiteral("r0r1r2")));
    EXPECT_EQ(t.hitTest(r.center()), QStringLiteral("r0r1r2"));
    // This point is near the bottom of the 300 pixel view, below the last row.
    EXPECT_EQ(t.hitTest(QPoint(5, 290)), QString());
}

// The nodes are the folders' names, never edited in place: a double click and F2 open no editor.
TEST(Tree, ClicksReportTheNodeAndOpenNoEditor) {
    controls::Tree t;
    buildSample(t);
    t.resize(300, 300);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    QSignalSpy clicks(&t, &controls::Tree::nodeClick);
    QSignalSpy doubles(&t, &controls::Tree::dblClick);
    const QPoint root = t.visualRect(t.indexOf(QStringLiteral("r0"))).center();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, root);
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, root);
    QTest::keyClick(&t, Qt::Key_F2);
    // The double click brings presses of its own that may report the node again, so the test looks
    // at the first and last reports instead of a count.
    ASSERT_FALSE(clicks.isEmpty());
    EXPECT_EQ(clicks.first().first().toString(), QStringLiteral("r0"));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_TRUE(t.isExpanded(t.indexOf(QStringLiteral("r0"))));  // the double click opened it
    // An editor for a text node would be a line edit somewhere below the tree.
    EXPECT_EQ(t.findChild<QLineEdit*>(), nullptr);
    QTest::keyClick(&t, Qt::Key_Down);
    // Moving by key reports through nodeClick as well. The next row is r0r1 only because r0 is
    // open; closed, it would be rr0.
    EXPECT_EQ(clicks.last().first().toString(), QStringLiteral("r0r1"));
}

// The node picture as the style paints its folder into 16 x 14 pixels.
QImage paintedByTheStyle(const QStyle* style) {
    QPixmap pm(16, 14);
    // A new pixmap has undefined content, so without this fill the pixels around the folder could
    // differ between two pictures.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    style->standardIcon(QStyle::SP_DirIcon).paint(&p, QRect(0, 0, 16, 14));
    // The painter must let go of the pixmap before it is read.
    p.end();
    return pm.toImage();
}

QImage nodePicture(const QStyle* style) {
    return controls::folderPicture(style).pixmap(16, 14).toImage();
}

TEST(Tree, TheNodePictureIsTheStylesFolder) {
    for (const char* name : {"fusion", "windows"}) {
        // The factory hands over ownership of the style, and returns null for a name it does not
        // know.
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_TRUE(style) << name;
        EXPECT_EQ(nodePicture(style.get()), paintedByTheStyle(style.get())) << name;
    }
}

// An icon theme with a folder of its own (here a red square) gives the style its folder, and the
// nodes show that one.
TEST(Tree, TheNodePictureIsTheIconThemesFolderWhenItHasOne) {
    QTemporaryDir themes;
    ASSERT_TRUE(QDir(themes.path()).mkpath(QStringLiteral("red/16x16/places")));
    QFile index(themes.filePath(QStringLiteral("red/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The theme is found through this index: Directories must list the subfolder, and its group
    // gives the size of the pictures in it.
    index.write("[Icon Theme]\nName=red\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(themes.filePath(QStringLiteral("red/16x16/places/folder.png")), "PNG"));

    // Theme name and search paths hold for the whole process, so they are saved here and put back
    // before the checks, or later tests would draw red folders.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("red"));
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("fusion")));
    // Both pictures are turned into images while the red theme is still set.
    const QImage picture = nodePicture(style.get());
    const QImage expected = paintedByTheStyle(style.get());
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);

    // The centre pixel proves that the theme was used; the comparison alone would also pass if
    // both pictures fell back to the style's own folder.
    EXPECT_EQ(picture.pixelColor(8, 7), QColor(Qt::red));
    EXPECT_EQ(picture, expected);
}

}  // namespace
