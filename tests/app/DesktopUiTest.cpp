/*
 * Starts the main window on a temporary data directory and checks its icon and how its controls
 * follow a resize. The layout test notes the geometries at the design size, grows the window,
 * compares, then shrinks it back.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// The pairs of controls (captions aside, which may touch the box they name) that cover each other.
QStringList overlappingControls(QWidget* window) {
    QWidgetList controls;
    // Only direct children count, since their geometries share the window's coordinates; the inner
    // widgets of a control are placed relative to that control.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(window) && !qobject_cast<QLabel*>(w)) controls << w;
    QStringList pairs;
    // Starting j after i names each pair once. Rectangles that merely touch do not intersect: x 0
    // to 9 beside x 10 to 19 is no pair.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                pairs << controls[i]->objectName() + u'/' + controls[j]->objectName();
    return pairs;
}

class Desktop : public ::testing::Test {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
};

TEST_F(Desktop, TheWindowShowsTheProgramsIcon) {
    auto form = startMainWindow(dir);
    EXPECT_FALSE(form->windowIcon().pixmap(64, 64).isNull()) << "the icon is built in and can be drawn";
}

TEST_F(Desktop, TheListAndTheSelectionGrowWithTheWindowAndItNeverShrinksBelowItsLayout) {
    auto form = startMainWindow(dir);
    const QSize design(controls::twips(11055), controls::twips(5055));
    EXPECT_EQ(form->minimumSize(), design);
    EXPECT_EQ(form->size(), design);

    auto* list = find<controls::Grid>(form.get(), "addressList");
    auto* selection = find<controls::Grid>(form.get(), "selectionList");
    auto* tree = form->folderTree;
    auto* copy = find<QPushButton>(form.get(), "copyButton");
    const QRect listBefore = list->geometry(), selectionBefore = selection->geometry();
    const QRect treeBefore = tree->geometry();

    EXPECT_EQ(overlappingControls(form.get()).join(u' ').toStdString(), "") << "at the layout's own size";
    form->resize(design + QSize(400, 200));
    // Lets pending layout events run before the geometries are read.
    QTest::qWait(0);
    EXPECT_EQ(overlappingControls(form.get()).join(u' ').toStdString(), "") << "grown";
    // The extra width of 400 is shared, 200 to the list and 200 to the selection; the extra height
    // of 200 goes in full to each of them and to the tree.
    EXPECT_EQ(list->width(), listBefore.width() + 200);
    EXPECT_EQ(list->height(), listBefore.height() + 200);
    EXPECT_EQ(selection->width(), selectionBefore.width() + 200);
    EXPECT_EQ(selection->height(), selectionBefore.height() + 200);
    EXPECT_EQ(tree->height(), treeBefore.height() + 200);
    // right() is x plus width minus 1, so a selection starting at the very next pixel passes.
    EXPECT_GT(selection->x(), list->geometry().right()) << "the selection stays right of the list";
    EXPECT_GT(copy->y(), selection->geometry().bottom()) << "the copy button stays below the selection";
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(form.get())) continue;
        EXPECT_TRUE(form->rect().contains(w->geometry())) << w->objectName().toStdString();
    }

    // Going back must restore the exact geometries, with nothing left over from the growth.
    form->resize(design);
    QTest::qWait(0);
    EXPECT_EQ(list->geometry(), listBefore);
    EXPECT_EQ(selection->geometry(), selectionBefore);
}

}  // namespace
