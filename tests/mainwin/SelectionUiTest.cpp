/*
 * Drives the selection side of the main window by clicks and edits, and checks the result in the
 * two grids, the クローン table, the clipboard and the messages. A test first fills a database in a
 * temporary directory and lets that handle go, then calls start(), which opens the window and
 * looks up its controls. Row numbers are those shown on screen: the address list has a header at
 * row 0, the selection has none, and an emptied grid still shows one empty row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/CopiedPopup.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// Popups made while one of these lives close after ms; the real second is back afterwards.
class ShortPopups {
  public:
    explicit ShortPopups(int ms) : saved_(mainwin::CopiedPopup::shownMilliseconds()) {
        mainwin::CopiedPopup::setShownMilliseconds(ms);
    }
    ~ShortPopups() { mainwin::CopiedPopup::setShownMilliseconds(saved_); }
    ShortPopups(const ShortPopups&) = delete;
    ShortPopups& operator=(const ShortPopups&) = delete;

  private:
    int saved_;
};

mainwin::CopiedPopup* openPopup() {
    return openWindow<mainwin::CopiedPopup>("CopiedPopup");
}

// What stood at the moment the popup was closed, seen before the popup's own close handler runs
// (which enables the main window again).
class PopupClose : public QObject {
  public:
    // Make it while the popup is open and before the event loop runs again; a close that comes
    // earlier is not recorded and seen stays false.
    PopupClose(mainwin::CopiedPopup* popup, QWidget* mainWindow) : mainWindow_(mainWindow) {
        popup->installEventFilter(this);
    }

    bool seen = false;
    bool timerHadRunOut = false;
    bool mainWindowWasDisabled = false;

  protected:
    // Only the popup is watched. Its deletion sends it events too, when it is no longer a popup,
    // so it is taken for one only at its close.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && !seen) {
            seen = true;
            timerHadRunOut = !static_cast<mainwin::CopiedPopup*>(watched)->closeTimer->isActive();
            mainWindowWasDisabled = mainWindow_ && !mainWindow_->isEnabled();
        }
        // False passes the event on, so the popup still handles its close and enables the main
        // window; true would swallow it.
        return false;
    }

  private:
    QPointer<QWidget> mainWindow_;
};

class Selection : public ::testing::Test {
  protected:
    void start() { start(dir); }
    // The looked-up pointers belong to the window just made. They go stale at form.reset() or at
    // another start, so a test that starts again must not keep copies of them.
    void start(const TempDataDir& d) {
        form = startMainWindow(d);
        ASSERT_TRUE(form->isVisible());
        list = find<controls::Grid>(form.get(), "addressList");
        sel = find<controls::Grid>(form.get(), "selectionList");
        filterBox = find<QComboBox>(form.get(), "filterBox");
        delimiterBox = find<QComboBox>(form.get(), "delimiterBox");
        addressOnlyBox = find<QCheckBox>(form.get(), "addressOnlyBox");
    }
    void press(const char* button) { QTest::mouseClick(find<QPushButton>(form.get(), button), Qt::LeftButton); }
    void filter(const QString& text) {
        filterBox->setEditText(text);
        form->list().applyFilter();
    }
    // Starts below the header, so the same loop serves the address list with its header and the
    // selection without one. An empty grid yields one empty string, not an empty list.
    QStringList column(controls::Grid* g, int c) const {
        QStringList texts;
        for (int r = headerRows(g); r < shownRows(g); ++r) texts << shownText(g, r, c);
        return texts;
    }
    // Reads the stored selection, apart from what the grid shows: ID2 is the address, ID gives the
    // order. An address selected twice comes back twice.
    QStringList selectedIds() {
        QStringList ids;
        for (const store::Row& r : form->db().query(QStringLiteral("SELECT ID2 FROM クローン ORDER BY ID")))
            ids << r[0].toText();
        return ids;
    }

    // Members are destroyed in reverse order, so the window goes before the message hook and the
    // directory that holds its database.
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
    controls::Grid* sel = nullptr;
    QComboBox* filterBox = nullptr;
    QComboBox* delimiterBox = nullptr;
    QCheckBox* addressOnlyBox = nullptr;
};

// Addresses named A, B, C, ... whose readings keep them in that order in the list.
QStringList insertLettered(store::Database& db, int n) {
    QStringList ids;
    for (int i = 0; i < n; ++i) {
        const QString letter(QChar(u'A' + i));
        ids << QString::number(insertAddress(db, letter, letter.toLower() + QStringLiteral("@example.jp"), letter));
    }
    return ids;
}

// from and to are shown rows, so with the header at row 0, row 3 is C. currentAfter is the list
// row that is current once the marked ones have left.
struct MarkCase {
    int addresses, from, to, currentAfter;
};

TEST_F(Selection, MarkedRowsMoveTheSameAddressesEitherWayAndTheListKeepsTheStartingRow) {
    // The third case tests the clamp: of five addresses only A and B remain, at rows 1 and 2, so
    // the starting row 5 becomes 2. With eight, five remain and row 5 still exists.
    const MarkCase cases[] = {{8, 3, 5, 3}, {8, 5, 3, 5}, {5, 5, 3, 2}};
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.addresses << " addresses, rows " << c.from << " to " << c.to);
        TempDataDir caseDir;
        QStringList ids;
        {
            auto db = caseDir.createDb();
            ids = insertLettered(*db, c.addresses);
        }
        start(caseDir);
        clickRow(list, c.from);
        clickRow(list, c.to, Qt::ShiftModifier);
        ASSERT_EQ(markedShownRow(list), c.from);
        press("addMarkedButton");

        // Rows 3 to 5 less the header are indexes 2 to 4, in list order even when the marking ran
        // from 5 up to 3.
        EXPECT_EQ(selectedIds(), ids.mid(2, 3));
        EXPECT_EQ(column(sel, 0), (QStringList{"C", "D", "E"}));
        QStringList selectionIds;
        for (int r = headerRows(sel); r < shownRows(sel); ++r) selectionIds << shownId(sel, r);
        EXPECT_EQ(selectionIds, ids.mid(2, 3));
        EXPECT_EQ(markedShownRow(sel), 2) << "the last new entry is current";
        EXPECT_EQ(column(list, 0).join(""), QStringLiteral("ABFGH").left(c.addresses - 3));
        EXPECT_EQ(markedShownRow(list), c.currentAfter);
        EXPECT_EQ(list->markedTop(), list->markedBottom());
        // The form outlives the loop body but caseDir does not, so the window is closed before its
        // directory goes.
        form.reset();
    }
}

TEST_F(Selection, MoveAllUnderAFolderFilterTakesOnlyTheListedAddressesAndNeverTheEmptyRow) {
    QStringList work;
    {
        auto db = dir.createDb();
        work << QString::number(insertAddress(*db, "伊藤", "ito@example.jp", "いとう", "仕事/"));
        // 仕事\営業 is a folder of its own, so the filter 仕事 must pass it over although the text
        // begins alike. 佐藤 below is in two folders and matches by the second.
        insertAddress(*db, "加藤", "kato@example.jp", "かとう", "仕事\\営業/");
        work << QString::number(insertAddress(*db, "佐藤", "sato@example.jp", "さとう", "家族/仕事/"));
        insertAddress(*db, "田中", "tanaka@example.jp", "たなか", " ");
    }
    start();
    filter(QStringLiteral("仕事"));
    ASSERT_EQ(column(list, 0), (QStringList{"伊藤", "佐藤"}));
    press("addAllButton");

    EXPECT_EQ(selectedIds(), work);
    EXPECT_EQ(column(sel, 0), (QStringList{"伊藤", "佐藤"}));
    EXPECT_EQ(markedShownRow(sel), 0) << "the first entry is current after a move of all";
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("0件"));
    ASSERT_EQ(shownRows(list), 2);

    // The list now shows its one empty row; neither button makes an entry of it.
    press("addAllButton");
    clickRow(list, 1);
    press("addMarkedButton");
    EXPECT_EQ(selectedIds(), work);
    EXPECT_EQ(shownRows(sel), 2);

    filter(QString());
    EXPECT_EQ(column(list, 0), (QStringList{"加藤", "田中"}));
}

TEST_F(Selection, AnAddressMovedTwiceFromTheDuplicateViewIsCopiedTwiceAndOneRemoveTakesBoth) {
    QString first;
    {
        auto db = dir.createDb();
        first = QString::number(insertAddress(*db, "鈴木", "suzuki@example.jp", "すずき"));
        insertAddress(*db, "鈴木 一郎", "suzuki@example.jp", "すずき いちろう");
        insertAddress(*db, "森", "mori@example.jp", "もり");
    }
    ShortPopups shortPopups(50);  // only the end of the popup matters here
    start();
    clickRow(list, 1);
    press("addMarkedButton");
    // This text switches the list to addresses that occur more than once, so 森 drops out. 鈴木 is
    // listed again although it is already selected, which allows the second move.
    filter(QStringLiteral("重複チェック"));
    ASSERT_EQ(column(list, 0), (QStringList{"鈴木", "鈴木 一郎"}));
    clickRow(list, 1);
    press("addMarkedButton");
    EXPECT_EQ(selectedIds(), (QStringList{first, first}));
    EXPECT_EQ(column(sel, 0), (QStringList{"鈴木", "鈴木"}));
    EXPECT_EQ(column(list, 0), (QStringList{"鈴木", "鈴木 一郎"})) << "the duplicate view keeps selected addresses";

    // The two entries hold the same address ID, and removal goes by that ID: marking the second
    // row alone takes the first one too.
    clickRow(sel, 1);
    press("removeMarkedButton");
    EXPECT_TRUE(selectedIds().isEmpty());
    EXPECT_EQ(shownRows(sel), 1);
    EXPECT_EQ(shownText(sel, 0, 0), QString());

    clickRow(list, 1);
    press("addMarkedButton");
    press("addMarkedButton");
    delimiterBox->setEditText(QStringLiteral(","));
    addressOnlyBox->setChecked(true);
    press("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("suzuki@example.jp,suzuki@example.jp"));
    // The copy disabled the window until its popup closes, so the test waits for that before the
    // window is torn down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isEnabled(); }, 3000));
}

TEST_F(Selection, RemoveTakesTheMarkedEntriesBackAndSkipsTheEmptyRow) {
    QStringList ids;
    {
        auto db = dir.createDb();
        ids = insertLettered(*db, 5);
    }
    start();
    clickRow(sel, 0);
    press("removeMarkedButton");
    EXPECT_EQ(shownRows(sel), 1);
    EXPECT_EQ(column(list, 0).join(""), QStringLiteral("ABCDE"));

    press("addAllButton");
    clickRow(list, 4);
    clickRow(sel, 3);
    clickRow(sel, 1, Qt::ShiftModifier);
    // Rows 1 to 3 are B, C and D, marked upwards from D. Two entries remain, at rows 0 and 1, so
    // the starting row 3 becomes 1.
    press("removeMarkedButton");
    EXPECT_EQ(selectedIds(), (QStringList{ids[0], ids[4]}));
    EXPECT_EQ(column(sel, 0), (QStringList{"A", "E"}));
    EXPECT_EQ(markedShownRow(sel), 1) << "the row where the marking started, clamped to the last";
    // Marking a whole row does not scroll the names out of sight.
    EXPECT_EQ(sel->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(column(list, 0).join(""), QStringLiteral("BCD"));
    EXPECT_EQ(markedShownRow(list), 1);

    press("removeAllButton");
    EXPECT_TRUE(selectedIds().isEmpty());
    EXPECT_EQ(shownRows(sel), 1);
    EXPECT_EQ(column(list, 0).join(""), QStringLiteral("ABCDE"));
}

TEST_F(Selection, CopyPutsTheLineOnTheClipboardShowsThePopupAndEmptiesTheSelection) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "", "noname@example.jp", "あ");
        insertAddress(*db, "山田", "yamada@example.jp", "やまだ");
        insertAddress(*db, "渡辺", "watanabe@example.jp", "わたなべ");
    }
    start();
    // Done before the copy, because the popup's place is measured from the window: 1500 and 1200
    // twips put it near 5500 and 3200.
    controls::moveTwips(form.get(), 1500, 1200);
    press("addAllButton");
    delimiterBox->setEditText(QStringLiteral("; "));
    addressOnlyBox->setChecked(false);
    press("copyButton");

    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("  <noname@example.jp> ; 山田 <yamada@example.jp> ; 渡辺 <watanabe@example.jp> "));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(shownRows(sel), 1);
    EXPECT_EQ(shownText(sel, 0, 0), QString());
    EXPECT_EQ(markedShownRow(sel), 0);
    EXPECT_TRUE(selectedIds().isEmpty());
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("3件"));
    EXPECT_EQ(markedShownRow(list), 1);

    // The popup is deleted after its close, so a plain pointer would dangle in the wait below;
    // this one turns null and the wait tests for that.
    QPointer<mainwin::CopiedPopup> popup = openPopup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(popup->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint));
    EXPECT_EQ(popup->messageLabel->text(), QStringLiteral("クリップボードへコピーしました"));
    EXPECT_EQ(popup->closeTimer->interval(), 1000) << "the popup stays up for a second";
    EXPECT_TRUE(popup->closeTimer->isActive());
    EXPECT_NEAR(controls::leftTwips(popup), controls::leftTwips(form.get()) + 4000, 15);
    EXPECT_NEAR(controls::topTwips(popup), controls::topTwips(form.get()) + 2000, 15);

    // The popup goes when its second has passed, and not before: until its close the main window
    // stays disabled.
    PopupClose close(popup, form.get());
    bool enabledWhileUp = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (popup && popup->isVisible() && form->isEnabled()) enabledWhileUp = true;
            return form->isEnabled() && popup.isNull();
        },
        3000));
    // The two flags below are set only together with seen, so without a close they would say
    // nothing.
    ASSERT_TRUE(close.seen);
    EXPECT_TRUE(close.timerHadRunOut) << "the popup stays up until its timer runs out";
    EXPECT_TRUE(close.mainWindowWasDisabled) << "the main window stays disabled while the popup is up";
    EXPECT_FALSE(enabledWhileUp) << "the main window stays disabled while the popup is up";
}

TEST_F(Selection, CopyRefusesAnEmptySelectionAndTwoEntriesWithoutADelimiter) {
    {
        auto db = dir.createDb();
        insertLettered(*db, 2);
    }
    start();
    // A marker text: if it is still there at the end, neither refused copy wrote to the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    delimiterBox->setEditText(QString());
    press("copyButton");
    press("addAllButton");
    press("copyButton");

    EXPECT_EQ(messages.shown(), (QStringList{"メールアドレスが設定されていません。\n設定してください。",
                                             "メールアドレスが複数設定されています。\n区切り記号を入力してください"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(selectedIds().size(), 2);
    EXPECT_EQ(column(sel, 0), (QStringList{"A", "B"}));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(openPopup(), nullptr);
}

}  // namespace
