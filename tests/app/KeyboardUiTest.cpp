/*
 * Drives the main window, the editor and the smaller windows by key events and checks where the
 * focus goes, which rows are listed and what reaches the clipboard. A test seeds a temporary data
 * folder first, then opens the main window over it, since the expected rows come from that data.
 * Tab orders are recorded as control names by walking the focus until it returns to its start, and
 * the Shift+Tab order is derived from the same list. Key presses need the target window active, so
 * windows are activated explicitly before shortcuts or focus moves are tried.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// The control of window that holds w (w itself, or the control whose inner part has the focus).
QString controlName(QWidget* window, QWidget* w) {
    while (w && w->parentWidget() != window) w = w->parentWidget();
    // The climb ends at a direct child of window, so focus on the line edit inside a combo box
    // counts as the combo box. A widget elsewhere, or none, runs the climb out to null and gets
    // the placeholder, which then shows up in a failing order.
    return w ? w->objectName() : QStringLiteral("(outside the window)");
}

// The controls that key visits one after the other, from first until it comes back round.
QStringList focusRound(QWidget* window, QWidget* first, Qt::KeyboardModifiers modifiers = {}) {
    // The offscreen screen leaves the opener active when a window opens over it.
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The bound ends a walk that never gets back to its first control; the longest order expected
    // here has 23 names. Qt takes Tab with Shift as a step backwards, so the same loop serves both
    // directions.
    for (int i = 0; i < 60; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f) break;
        names << controlName(window, f);
        QTest::keyClick(f, Qt::Key_Tab, modifiers);
        QWidget* next = QApplication::focusWidget();
        // The round ends when the focus is lost, stays put or is back at the first control. In the
        // last case the focus rests on that first control, where callers then send Escape.
        if (!next || next == f || controlName(window, next) == names.first()) break;
    }
    return names;
}

// A button's own key presses it as a click would, the button shown pressed for a moment first:
// this waits for that click.
void buttonKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, QAbstractButton* button) {
    // The spy must exist before the key goes out, or a click sent at once would be missed.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(w, key, modifiers);
    // wait() sees only signals that come after it starts, so a click already recorded has to be
    // checked first.
    EXPECT_TRUE(!clicked.isEmpty() || clicked.wait(5000)) << button->objectName().toStdString() << " was not clicked";
}

// Shift+Tab starts from the same control, so the first name stays and only the rest turns round:
// a, b, c becomes a, c, b. The round must not be empty.
QStringList reversedRound(QStringList round) {
    std::reverse(round.begin() + 1, round.end());
    return round;
}

class Keyboard : public ::testing::Test {
  protected:
    // Called after the test has written its rows: the local db goes out of scope before the window
    // opens.
    void start() {
        form = startMainWindow(dir);
        list = find<controls::Grid>(form.get(), "addressList");
        activate(form.get());
    }
    // Keys reach the shortcuts of the active window only, and the offscreen screen leaves the
    // opener active when a window opens over it.
    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        // A failed assertion here leaves only this helper; the test itself runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Opens row 1, the first below the header, with Enter. The main window is activated again
    // because another window may have been active since. Callers assert the result before using
    // it.
    editor::AddressEditor* editFirstRow() {
        activate(form.get());
        clickRow(list, 1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        return openWindow<editor::AddressEditor>("AddressEditor");
    }
    // An empty list yields one empty string, not an empty list, because the grid still shows one
    // blank row.
    QStringList listedNames() const {
        QStringList names;
        for (int r = 1; r < shownRows(list); ++r) names << shownText(list, r, 0);
        return names;
    }

    // Members are destroyed in reverse order, so the window goes before the message hook and the
    // data folder it was started on.
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
};

TEST_F(Keyboard, TabVisitsEveryControlOfTheMainWindowOnceInReadingOrder) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "伊藤", "ito@example.jp", "いとう");
    }
    start();
    const QStringList order = {"folderTree",         "filterBox",          "searchBox",      "searchButton",
                               "newButton",          "addressList",        "addAllButton",   "addMarkedButton",
                               "removeMarkedButton", "removeAllButton",    "delimiterBox",   "addressOnlyBox",
                               "selectionList",      "importExportButton", "settingsButton", "mailButton",
                               "copyButton"};
    EXPECT_EQ(focusRound(form.get(), form->folderTree), order);
    EXPECT_EQ(focusRound(form.get(), form->folderTree, Qt::ShiftModifier), reversedRound(order));
}

TEST_F(Keyboard, TabVisitsEveryControlOfTheEditorOnceInReadingOrder) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "伊藤", "ito@example.jp", "いとう");
    }
    start();
    editor::AddressEditor* e = editFirstRow();
    ASSERT_TRUE(e) << "Enter on a list row opens the editor on it";
    EXPECT_EQ(e->addressBox->text(), u("ito@example.jp"));
    const QStringList order = {"folderTree",
                               "nameBox",
                               "addressBox",
                               "readingBox",
                               "saveButton",
                               "deleteButton",
                               "pasteButton",
                               "fileInFolderButton",
                               "removeFromFolderButton",
                               "folderSlotList",
                               "addFolderButton",
                               "renameFolderButton",
                               "deleteFolderButton",
                               "detailButton",
                               "familyNameBox",
                               "givenNameBox",
                               "mobileBox",
                               "noteBox",
                               "postalCodeBox",
                               "phoneBox",
                               "faxBox",
                               "firstAddressLineBox",
                               "secondAddressLineBox"};
    EXPECT_EQ(focusRound(e, e->folderTree), order);
    EXPECT_EQ(focusRound(e, e->folderTree, Qt::ShiftModifier), reversedRound(order));

    click(e->detailButton);
    QWidget* link = openWindow("RosterLinkWindow");
    ASSERT_TRUE(link);
    EXPECT_EQ(focusRound(link, find<QLineEdit>(link, "searchBox")),
              (QStringList{"searchBox", "searchButton", "pickButton", "resultList"}));
    // Sent to the focused control rather than the window, so it also shows that the control lets
    // Escape through.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(openWindow("RosterLinkWindow")) << "Escape closes it";
    EXPECT_TRUE(e->isEnabled());
    e->close();
    settle();
}

TEST_F(Keyboard, TabVisitsTheControlsOfTheSmallerWindows) {
    start();
    struct Case {
        // A pointer to member lets the table name a button without a window; it is bound to the
        // form at the click.
        QPushButton* app::MainWindow::*button;
        const char* window;
        QStringList order;
    };
    const Case cases[] = {
        {&app::MainWindow::settingsButton,
         "SettingsWindow",
         {"pageTabs", "passwordBox", "syncButton", "okButton", "cancelButton"}},
        {&app::MainWindow::importExportButton,
         "ImportExportWindow",
         {"importButton", "exportButton", "headerRowBox", "detailColumnsBox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        click(form.get()->*c.button);
        QWidget* w = openWindow(c.window);
        ASSERT_TRUE(w);
        const QStringList round = focusRound(w, find<QWidget>(w, c.order.first()));
        EXPECT_EQ(round, c.order);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(openWindow(c.window)) << "Escape closes it";
        // The next case clicks a button of this window, so it must be usable again.
        EXPECT_TRUE(form->isEnabled()) << "as the close box does";
    }
}

TEST_F(Keyboard, EnterInAnEditorBoxRegistersAndEscapeClosesWithoutSaving) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "伊藤", "ito@example.jp", "いとう");
    }
    start();
    editor::AddressEditor* e = editFirstRow();
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    e->nameBox->setFocus();
    e->nameBox->setText(u("加藤"));
    QTest::keyClick(e->nameBox, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(openWindow("AddressEditor"));
    EXPECT_EQ(listedNames(), QStringList{u("伊藤")}) << "Escape saves nothing";

    // The first editor is closed, so the pointer has to be fetched anew.
    e = editFirstRow();
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    e->nameBox->setText(u("加藤"));
    auto* phone = e->phoneBox;
    // The name was changed but Enter is pressed in the phone box, so the new name in the list
    // proves that the whole editor was saved.
    phone->setFocus();
    QTest::keyClick(phone, Qt::Key_Return);
    settle();
    EXPECT_FALSE(openWindow("AddressEditor")) << "Enter in a detail box is 登録 too";
    EXPECT_EQ(listedNames(), QStringList{u("加藤")});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Keyboard, ArrowKeysInTheTreeFilterTheListAsAClickDoes) {
    {
        auto db = dir.createDb();
        // Only this address is filed in a folder, so the ungrouped view must drop it and keep the
        // other.
        insertAddress(*db, "伊藤", "ito@example.jp", "いとう", "仕事/");
        insertAddress(*db, "加藤", "kato@example.jp", "かとう");
    }
    start();
    controls::Tree* tree = form->folderTree;
    // The click makes the root the current node, from which the arrow keys below count.
    clickNode(tree, QStringLiteral("r0"));
    ASSERT_EQ(listedNames(), (QStringList{u("伊藤"), u("加藤")}));
    QTest::keyClick(tree, Qt::Key_Down);  // 未グループリスト
    EXPECT_EQ(listedNames(), QStringList{u("加藤")}) << "the ungrouped view";
    QTest::keyClick(tree, Qt::Key_Down);  // 重複チェック
    EXPECT_EQ(listedNames(), QStringList{QString()}) << "no address is there twice";
    QTest::keyClick(tree, Qt::Key_Home);
    EXPECT_EQ(listedNames(), (QStringList{u("伊藤"), u("加藤")})) << "the root lists every address";
}

TEST_F(Keyboard, TheButtonsKeysMoveAndCopyAndCtrlFGoesToTheSearchBox) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "伊藤", "ito@example.jp", "いとう");
        insertAddress(*db, "加藤", "kato@example.jp", "かとう");
    }
    start();
    mainwin::SelectionPanel& s = form->selection();
    // Row 1 is 伊藤; moving it to the selection leaves only 加藤 listed.
    clickRow(list, 1);
    buttonKey(list, Qt::Key_Right, Qt::AltModifier, s.addMarkedButton);  // ＞
    EXPECT_EQ(listedNames(), QStringList{u("加藤")});
    buttonKey(list, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, s.addAllButton);  // ＞＞
    EXPECT_EQ(listedNames(), QStringList{QString()}) << "the list shows its one empty row";
    buttonKey(list, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, s.removeAllButton);  // ＜＜
    EXPECT_EQ(listedNames(), (QStringList{u("伊藤"), u("加藤")}));
    clickRow(list, 2);
    buttonKey(list, Qt::Key_Right, Qt::AltModifier, s.addMarkedButton);
    s.selectionList->setFocus();
    buttonKey(s.selectionList, Qt::Key_Left, Qt::AltModifier, s.removeMarkedButton);  // ＜
    EXPECT_EQ(listedNames(), (QStringList{u("伊藤"), u("加藤")}));

    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(form.get(), "searchBox"));
    find<QComboBox>(form.get(), "delimiterBox")->setEditText(QStringLiteral(","));
    clickRow(list, 1);
    buttonKey(list, Qt::Key_Right, Qt::AltModifier, s.addMarkedButton);
    // Emptied first, so text left by an earlier copy cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    buttonKey(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, s.copyButton);  // copy
    // With a single entry the delimiter set above does not appear; the trailing space belongs to
    // the entry.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("伊藤 <ito@example.jp> "));
    settle();
    // The expected text comes from each button's own shortcut in the platform's notation, so it
    // holds on any system.
    for (QPushButton* b : {s.addAllButton, s.addMarkedButton, s.removeMarkedButton, s.removeAllButton, s.copyButton})
        EXPECT_TRUE(b->toolTip().contains(b->shortcut().toString(QKeySequence::NativeText)))
            << b->objectName().toStdString();
    EXPECT_EQ(s.copyButton->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
}

TEST_F(Keyboard, TheFolderTreeEndsAboveTheFilterBox) {
    start();
    // bottom() is top + height - 1, so a tree at 100 with height 50 ends at 149 and a box starting
    // at 150 passes. Both positions are relative to the parent widget, so the comparison needs the
    // two to share one.
    EXPECT_LT(form->folderTree->geometry().bottom(), find<QComboBox>(form.get(), "filterBox")->geometry().top());
}

}  // namespace
