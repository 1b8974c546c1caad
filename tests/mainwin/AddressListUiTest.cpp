/*
 * Runs the main window on a small real database and checks how the folder tree, the search box and
 * the address list act on one another. A tree click filters by folder and a search goes over all
 * folders; the result shows in the grid, the count label and the caption. Typing starts a timer
 * whose end runs the search, while Enter, the search button and the ↓ key do not wait for it.
 * Tests that rely on the timer must wait for its signal before they read the list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "mainwin/AddressListPanel.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// The starting data is three addresses: one in a nested folder, one in a top folder and one in
// none. form is declared after dir and messages, so the window is destroyed before the data folder
// and the message hook it runs with; grid and tree point into the window and must not be used
// after it.
class MainList : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            // The backslash nests folders: 仕事\営業 is 営業 inside 仕事. In an address's key the whole
            // path is one entry, ended by a slash.
            for (const char* path : {"仕事\\営業", "家族"})
                db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"),
                            {QString::fromUtf8(path)});
            insertAddress(*db, QStringLiteral("営業 一郎"), QStringLiteral("eigyo@x.jp"), QStringLiteral("えいぎょう"),
                          QStringLiteral("仕事\\営業/"));
            insertAddress(*db, QStringLiteral("家族 花子"), QStringLiteral("kazoku@x.jp"), QStringLiteral("かぞく"),
                          QStringLiteral("家族/"));
            insertAddress(*db, QStringLiteral("無所属"), QStringLiteral("none@x.jp"), QStringLiteral("むしょぞく"));
        }
        form = startMainWindow(dir);
        grid = find<controls::Grid>(form.get(), "addressList");
        tree = form->folderTree;
    }

    // The qualified name is needed: inside the class the bare one would find this method and not
    // the helper.
    void clickNode(const QString& key) { testing_support::clickNode(tree, key); }

    // Row 0 is the header, so the names start at row 1. An empty list still shows one blank row
    // and comes back as one empty string, not as an empty list; use count to check that nothing
    // was found.
    QStringList listed() const {
        QStringList out;
        for (int r = 1; r < shownRows(grid); ++r) out.append(shownText(grid, r, 0));
        return out;
    }

    QString count() const { return find<QLabel>(form.get(), "countLabel")->text(); }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* grid = nullptr;
    controls::Tree* tree = nullptr;
};

// Through the window: a search in half-width katakana finds the hiragana reading, and a new
// address saved by another part of the program stands at its place in reading order.
TEST_F(MainList, SearchFoldsKanaAndWidthAndTheListFollowsANewAddress) {
    auto* searchBox = find<QLineEdit>(form.get(), "searchBox");
    // ｿﾞ is two characters in half-width and one in かぞく, so the folding has to join the mark to
    // its kana as well as change width and script.
    searchBox->setText(QStringLiteral("ｶｿﾞｸ"));
    QTest::mouseClick(find<QPushButton>(form.get(), "searchButton"), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("家族 花子")});
    EXPECT_EQ(shownText(grid, 1, 1), QStringLiteral("kazoku@x.jp"));
    // Written straight to the database, so the window learns of it when the list is next read. The
    // reading is katakana among hiragana ones, and あ has to come before え whichever script it is
    // in.
    insertAddress(form->db(), QStringLiteral("青木"), QStringLiteral("aoki@x.jp"), QStringLiteral("アオキ"));
    searchBox->clear();
    clickNode(QStringLiteral("r0"));
    clickNode(QStringLiteral("r0"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("青木"), QStringLiteral("営業 一郎"), QStringLiteral("家族 花子"),
                                     QStringLiteral("無所属")}));
}

TEST_F(MainList, TreeShowsTheFoldersAndAClickFilters) {
    // A node's key is its parent's key with r and a number added, and the numbers run on through
    // the tree: 仕事 1, 営業 2, 家族 3. 仕事 was never stored as a folder of its own; it comes from the
    // path of 営業.
    EXPECT_EQ(tree->text(QStringLiteral("r0r1")), QStringLiteral("仕事"));
    EXPECT_EQ(tree->text(QStringLiteral("r0r1r2")), QStringLiteral("営業"));
    EXPECT_EQ(tree->text(QStringLiteral("r0r3")), QStringLiteral("家族"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
    clickNode(QStringLiteral("r0r1r2"));
    EXPECT_EQ(find<QComboBox>(form.get(), "filterBox")->currentText(), QStringLiteral("仕事\\営業"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("営業 一郎")});
    EXPECT_EQ(shownId(grid, 1).toInt(), 1);
    // A folder lists its own addresses and not those of the folders below it: 営業 一郎 is in 仕事\営業,
    // so 仕事 is empty.
    clickNode(QStringLiteral("r0r1"));
    EXPECT_EQ(count(), QStringLiteral("0件"));
    // The header and one blank row, which carries the row mark.
    EXPECT_EQ(shownRows(grid), 2);
    EXPECT_EQ(shownText(grid, 1, 0), QString());
    EXPECT_EQ(markedShownRow(grid), 1);
    // rr0 is the node for addresses in no folder; r0 shows them all.
    clickNode(QStringLiteral("rr0"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("無所属")});
    clickNode(QStringLiteral("r0"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
}

// The old search would filter the folder out of sight, with nothing on the screen saying so.
TEST_F(MainList, ATreeClickDuringASearchClearsItAndShowsTheFolder) {
    auto* searchBox = find<QLineEdit>(form.get(), "searchBox");
    auto* caption = find<QLabel>(form.get(), "addressListCaption");
    EXPECT_EQ(caption->text(), u("メールアドレス一覧"));
    // The folder is chosen before the search and clicked again after it, so the second click has
    // to act although the node is already the current one.
    clickNode(QStringLiteral("r0r3"));
    QTest::keyClicks(searchBox, QStringLiteral("eigyo"));
    QTest::keyClick(searchBox, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{u("営業 一郎")});  // the search covers every folder
    EXPECT_EQ(caption->text(), u("検索中: eigyo"));
    clickNode(QStringLiteral("r0r3"));
    EXPECT_EQ(searchBox->text(), QString());
    EXPECT_EQ(caption->text(), u("メールアドレス一覧"));
    EXPECT_EQ(listed(), QStringList{u("家族 花子")});
    EXPECT_FALSE(form->list().searchJustRan());
}

// Typing searches once the keys pause, with no Enter; the pause starts again at each key.
TEST_F(MainList, TypingSearchesAfterAShortPauseWithoutEnter) {
    auto* searchBox = find<QLineEdit>(form.get(), "searchBox");
    QTimer* pause = form->list().typingPause;
    EXPECT_EQ(pause->interval(), 150);
    // Counts the ends of the pause, each of which is one search.
    QSignalSpy searched(pause, &QTimer::timeout);
    QTest::keyClicks(searchBox, QStringLiteral("kazo"));
    // kazo matches one address, so a search that had already run would show 1件 here.
    EXPECT_EQ(count(), QStringLiteral("3件")) << "no search between keys";
    ASSERT_TRUE(searched.wait(2000));
    EXPECT_EQ(searched.count(), 1) << "one search for the four keys";
    EXPECT_EQ(listed(), QStringList{u("家族 花子")});
    EXPECT_EQ(find<QLabel>(form.get(), "addressListCaption")->text(), u("検索中: kazo"));

    // Enter searches at once, and the pause that was running comes to nothing.
    QTest::keyClick(searchBox, Qt::Key_Backspace);
    // Two more edits start the pause again, so it is still running when Enter comes; left running,
    // it would search a second time.
    QTest::keyClicks(searchBox, QStringLiteral("x"));  // "kazx" finds no one
    QTest::keyClick(searchBox, Qt::Key_Return);
    EXPECT_EQ(count(), QStringLiteral("0件"));
    EXPECT_FALSE(pause->isActive());
}

TEST_F(MainList, EscapeAndTheClearButtonEndTheSearchAndDownGoesIntoTheList) {
    auto* searchBox = find<QLineEdit>(form.get(), "searchBox");
    EXPECT_TRUE(searchBox->isClearButtonEnabled());
    // Qt reports a focus widget only in the active window, so the focus check further down needs
    // the window active first.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    searchBox->setFocus();
    QTest::keyClicks(searchBox, QStringLiteral("x.jp"));
    QTest::keyClick(searchBox, Qt::Key_Return);
    QTest::keyClick(searchBox, Qt::Key_Escape);
    EXPECT_EQ(searchBox->text(), QString());
    EXPECT_EQ(find<QLabel>(form.get(), "addressListCaption")->text(), u("メールアドレス一覧"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
    EXPECT_TRUE(form->isVisible()) << "Escape in the box is the box's";

    // ↓ right after typing: the search runs, and the list has the focus on its first row.
    QTest::keyClicks(searchBox, QStringLiteral("kazoku"));
    // Pressed within the pause: the key has to run the search itself before it moves, or the focus
    // would land in the unfiltered list.
    QTest::keyClick(searchBox, Qt::Key_Down);
    EXPECT_EQ(listed(), QStringList{u("家族 花子")});
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(markedShownRow(grid), 1);

    // The box's clear button is a search of nothing.
    auto* clear = searchBox->findChild<QToolButton*>();
    ASSERT_TRUE(clear);
    // Set up before the click so that the signal cannot be missed. Clearing goes through the same
    // pause as typing, so the full list is back only after the wait.
    QSignalSpy searched(form->list().typingPause, &QTimer::timeout);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(searchBox->text(), QString());
    ASSERT_TRUE(searched.wait(2000));
    EXPECT_EQ(count(), QStringLiteral("3件"));
}

}  // namespace
