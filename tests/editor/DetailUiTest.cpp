/*
 * Drives the main window through opening an address, tying it to a 名簿 record and registering, then
 * checks both the widgets and the stored rows. The fixture seeds four addresses and three records,
 * so that the list rows stand for different kinds of tie. A test opens the editor by double click,
 * may open the link window from there, and reads the result back through form->db(). Two ties
 * matter throughout: an address naming a record in 予備１, and a record naming an address in its メール
 * column. The link window disables the editor, and the main window stays disabled while the editor
 * is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "editor/AddressEditor.h"
#include "editor/DetailPanel.h"
#include "editor/RosterLinkWindow.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// The value lists in SetUp bind to these fourteen columns by position, so a column added here
// needs a value in all three inserts.
const char* kInsertRoster =
    "INSERT INTO 名簿 (ID, 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, "
    "配偶者フラグ, メール, 携帯メール, ふりがな) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// The nine columns come in the order of the editor's boxes, which lets one expected list be
// compared with both boxes() and rosterFields().
const char* kRosterFields =
    "SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２ FROM 名簿 WHERE ID = ?";

// The list, in reading order: 青木 (linked to a roster row that is gone), 井上 (named by the
// spouse's record 7), 上田 (no record), 江藤 (linked to record 5). Record 8 names nobody.
class Detail : public ::testing::Test {
  protected:
    // The inner scope drops the local database handle before the main window starts on the same
    // directory.
    void SetUp() override {
        {
            auto db = dir.createDb();
            const std::int64_t aoki = insertAddress(*db, u("青木"), u("aoki@x.jp"), u("あおき"));
            inoueId = insertAddress(*db, u("井上"), u("inoue@x.jp"), u("いのうえ"));
            uedaId = insertAddress(*db, u("上田"), u("ueda@x.jp"), u("うえだ"));
            const std::int64_t eto = insertAddress(*db, u("江藤"), u("eto@x.jp"), u("えとう"));
            // 予備１ holds the record's ID as text. 99 matches none of the records inserted below, so
            // 青木's link leads nowhere.
            db->execute(u("UPDATE メール SET 予備１ = '99' WHERE ID = ?"), {aoki});
            db->execute(u("UPDATE メール SET 予備１ = '5' WHERE ID = ?"), {eto});
            const store::Value n;
            db->execute(u(kInsertRoster), {5, u("江藤"), u("一"), n, n, n, n, n, n, n, n, n, n, u("えとう")});
            // The 1 goes into 配偶者フラグ and 井上's address ID into メール: the record points at the
            // address, while the address's own 予備１ names nothing.
            db->execute(u(kInsertRoster),
                        {7, u("井上"), u("花子"), u("090-7"), u("メモ"), u("100-0007"), u("03-7"), u("03-8"),
                         u("横浜市"), u("二丁目"), 1, QString::number(inoueId), n, u("いのうえ")});
            db->execute(u(kInsertRoster), {8, u("佐藤"), u("次郎"), u("080-8"), u("趣味"), u("200-0008"), u("06-1"),
                                           u("06-2"), u("大阪市"), u("三丁目"), 0, n, n, u("さとう")});
        }
        form = startMainWindow(dir);
        list = find<controls::Grid>(form.get(), "addressList");
    }

    // Shown row 0 is the header, so row 1 is 青木 and row 4 is 江藤.
    editor::AddressEditor* editRow(int row) {
        doubleClickRow(list, row);
        return openWindow<editor::AddressEditor>("AddressEditor");
    }

    static editor::RosterLinkWindow* openLinkWindow(editor::AddressEditor* e) {
        click(e->detailButton);
        return openWindow<editor::RosterLinkWindow>("RosterLinkWindow");
    }

    static QStringList boxes(editor::AddressEditor* e) {
        QStringList s;
        for (QLineEdit* b : e->detail().boxes()) s.append(b->text());
        return s;
    }

    // First the record that the address names, then the record that names the address: 江藤 gives
    // {"5", ""} and 井上 gives {"", "7"}.
    static QStringList link(editor::AddressEditor* e) {
        return {e->detail().link().linked, e->detail().link().referencing};
    }

    QStringList rosterFields(const QString& id) {
        QStringList s;
        for (const store::Value& v : form->db().queryFirst(u(kRosterFields), {id})) s.append(v.toText());
        return s;
    }

    QString cell(const char* sql, std::int64_t id) { return scalar(form->db(), u(sql), {id}); }

    // Members are destroyed in reverse order, so the window goes before the message hook and the
    // data directory it was started on. list points into the window and is valid only as long as
    // form holds it.
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
    std::int64_t inoueId = 0, uedaId = 0;
};

// The values of record 8 in box order. Index 2 is the mobile number, which the pick test
// overwrites in its copy.
const QStringList kSato{u("佐藤"), u("次郎"), u("080-8"),  u("趣味"),  u("200-0008"),
                        u("06-1"), u("06-2"), u("大阪市"), u("三丁目")};
const QStringList kInoueSpouse{u("井上"), u("花子"), u("090-7"),  u("メモ"),  u("100-0007"),
                               u("03-7"), u("03-8"), u("横浜市"), u("二丁目")};

TEST_F(Detail, LinkWindowOpensOverTheMainWindowWithItsEmptyGrid) {
    controls::moveTwips(form.get(), 3000, 2400);
    editor::AddressEditor* e = editRow(3);
    ASSERT_TRUE(e);
    controls::moveTwips(e, 600, 600);  // the link window follows the main window, not the editor
    editor::RosterLinkWindow* f = openLinkWindow(e);
    ASSERT_TRUE(f);
    EXPECT_FALSE(e->isEnabled());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(f->windowTitle(), u("詳細情報関連付け"));
    EXPECT_EQ(f->size(), QSize(controls::twips(5415), controls::twips(5055)));
    // A twip is 1/1440 inch, so the tolerance of 15 is one pixel at 96 dpi.
    EXPECT_NEAR(controls::leftTwips(f), 3000, 15);
    EXPECT_NEAR(controls::topTwips(f), 2400, 15);
    EXPECT_EQ(f->searchBox->geometry(), controls::twipsRect(120, 180, 2295, 270));
    EXPECT_EQ(f->searchButton->text(), u("検索"));
    EXPECT_EQ(f->pickButton->geometry(), controls::twipsRect(4440, 120, 855, 375));
    controls::Grid* g = f->resultList;
    EXPECT_EQ(g->geometry(), controls::twipsRect(120, 600, 5175, 4335));
    // The header and one blank row: the grid keeps a row even when it has nothing to list.
    EXPECT_EQ(shownRows(g), 2);
    EXPECT_EQ(g->model()->columnCount(), 9) << "the row's ID is no column";
    QStringList headers;
    for (int c = 0; c < 9; ++c) headers.append(shownText(g, 0, c));
    EXPECT_EQ(headers, (QStringList{u("姓"), u("名"), u("携帯電話"), u("郵便番号"), u("住所１"), u("住所２"),
                                    u("ＴＥＬ"), u("ＦＡＸ"), u("備考")}));
    EXPECT_EQ(g->columnWidth(4), controls::twips(4000));
    EXPECT_EQ(shownId(g, 1), QString()) << "the empty row has no ID";
}

TEST_F(Detail, SearchAndPickFillTheBoxesByThePickMapAndRegisterLinksTheRow) {
    editor::AddressEditor* e = editRow(3);  // 上田, no record
    ASSERT_TRUE(e);
    editor::RosterLinkWindow* f = openLinkWindow(e);
    ASSERT_TRUE(f);
    // "市" occurs in 横浜市 and 大阪市, while record 5 has no address lines. Two hits and the header make
    // the three shown rows.
    f->searchBox->setText(u("市"));
    click(f->searchButton);
    controls::Grid* g = f->resultList;
    ASSERT_EQ(shownRows(g), 3);  // 井上's record before 佐藤's, by reading
    EXPECT_EQ(shownId(g, 1), u("7"));
    EXPECT_EQ(markedShownRow(g), 1);
    // The model does not count the header, so its row 0 is shown row 1.
    EXPECT_TRUE(g->selectionModel()->isRowSelected(0)) << "the first hit is marked across every column";
    clickRow(g, 2);
    click(f->pickButton);
    settle();
    EXPECT_FALSE(openWindow<editor::RosterLinkWindow>("RosterLinkWindow"));
    EXPECT_TRUE(e->isEnabled());
    EXPECT_FALSE(form->isEnabled());
    // Grid and boxes order their fields differently: 住所１ is grid column 4 but box 7. Copying by
    // position would fill the wrong boxes.
    EXPECT_EQ(boxes(e), kSato);
    EXPECT_EQ(link(e), (QStringList{u("8"), QString()}));

    // A change made after the pick must reach the picked record: registering updates record 8 with
    // the new number and puts its ID into 上田's 予備１.
    e->mobileBox->setText(u("080-9"));
    click(e->saveButton);
    settle();
    EXPECT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));
    EXPECT_EQ(cell("SELECT 予備１ FROM メール WHERE ID = ?", uedaId), u("8"));
    QStringList written = kSato;
    written[2] = u("080-9");
    EXPECT_EQ(rosterFields(u("8")), written);
}

// 井上 is found through record 7, a spouse's: postal code, phones and address lines stay as loaded.
TEST_F(Detail, SpouseRecordLocksTheHouseholdBoxesAndWritesThemBackUnchanged) {
    editor::AddressEditor* e = editRow(2);
    ASSERT_TRUE(e);
    EXPECT_EQ(boxes(e), kInoueSpouse);
    EXPECT_EQ(link(e), (QStringList{QString(), u("7")}));
    // Boxes 0 to 3 (both names, the mobile number, サークルネーム) stay editable; 4 to 8 are the locked
    // ones.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(e->detail().boxes()[static_cast<size_t>(i)]->isEnabled(), i < 4) << i;
    e->familyNameBox->setText(u("井上改"));
    click(e->saveButton);
    settle();
    QStringList written = kInoueSpouse;
    written[0] = u("井上改");
    EXPECT_EQ(rosterFields(u("7")), written);
    // The tie keeps its direction: record 7 is updated in place and still names the address, and
    // its ID is not copied into 予備１.
    EXPECT_EQ(cell("SELECT 予備１ FROM メール WHERE ID = ?", inoueId), QString());
    EXPECT_EQ(scalar(form->db(), u("SELECT メール FROM 名簿 WHERE ID = 7")), QString::number(inoueId));
}

// "決定" before any search takes the header row, which has no ID: the address is tied to nothing,
// so the register makes a new record from the boxes.
TEST_F(Detail, PickWithoutSearchEmptiesBothLinksAndRegisterMakesANewRecord) {
    editor::AddressEditor* e = editRow(2);
    ASSERT_TRUE(e);
    editor::RosterLinkWindow* f = openLinkWindow(e);
    ASSERT_TRUE(f);
    click(f->pickButton);
    settle();
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(link(e), (QStringList{QString(), QString()}));
    // Dropping the ties leaves the box texts alone; the new record is filled from them.
    EXPECT_EQ(boxes(e), kInoueSpouse);
    EXPECT_FALSE(e->postalCodeBox->isEnabled());  // the pick does not unlock boxes
    click(e->saveButton);
    settle();
    // The ID in 予備１ must be a new one. Had the register still followed the old tie, it would have
    // updated record 7 and left this empty.
    const QString id = cell("SELECT 予備１ FROM メール WHERE ID = ?", inoueId);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, u("7"));
    EXPECT_EQ(rosterFields(id), kInoueSpouse);
    EXPECT_EQ(rosterFields(u("7")), kInoueSpouse);
}

TEST_F(Detail, LinkToAMissingRecordLoadsNothingAndRegisterMakesAndLinksANewOne) {
    editor::AddressEditor* e = editRow(1);  // 青木, 予備１ = 99
    ASSERT_TRUE(e);
    // QStringList(9) is nine empty strings. The 99 is not reported as a link either, so the
    // address counts as tied to nothing.
    EXPECT_EQ(boxes(e), QStringList(9));
    EXPECT_EQ(link(e), (QStringList{QString(), QString()}));
    ASSERT_TRUE(e->addressId());
    // Copied before the save, because the save closes the editor and e cannot be relied on
    // afterwards.
    const std::int64_t id = *e->addressId();
    QTest::keyClicks(e->mobileBox, u("070-1"));
    click(e->saveButton);
    settle();
    const QString rosterId = cell("SELECT 予備１ FROM メール WHERE ID = ?", id);
    // The highest seeded ID is 8, so a larger one belongs to a newly inserted record. An empty 予備１
    // would convert to 0 and fail here too.
    EXPECT_GT(rosterId.toInt(), 8);
    // Boxes left empty are stored as a single space, so one typed number comes back among eight
    // spaces.
    EXPECT_EQ(rosterFields(rosterId),
              (QStringList{u(" "), u(" "), u("070-1"), u(" "), u(" "), u(" "), u(" "), u(" "), u(" ")}));
}

TEST_F(Detail, NewAddressWithADetailGetsANewLinkedRecord) {
    QTest::mouseClick(form->newButton, Qt::LeftButton);
    editor::AddressEditor* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e);
    QTest::keyClicks(e->addressBox, u("new@x.jp"));
    e->familyNameBox->setText(u("新井"));
    click(e->saveButton);
    // Read between the click and settle(), while the editor can still be reached.
    ASSERT_TRUE(e->lastSavedId());
    const std::int64_t id = *e->lastSavedId();
    settle();
    EXPECT_EQ(scalar(form->db(), u("SELECT ID FROM メール WHERE アドレス = 'new@x.jp'")), QString::number(id));
    const QString rosterId = cell("SELECT 予備１ FROM メール WHERE ID = ?", id);
    EXPECT_EQ(rosterFields(rosterId),
              (QStringList{u("新井"), u(" "), u(" "), u(" "), u(" "), u(" "), u(" "), u(" "), u(" ")}));
    EXPECT_EQ(scalar(form->db(), u("SELECT count(*) FROM 名簿 WHERE 姓 = '++++++++++++++++++++'")), u("0"));
}

// 江藤 is linked to record 5; a search without hits and the close box leave that as it was, and
// emptying the boxes then unlinks the address without touching the record.
TEST_F(Detail, SearchWithoutHitsAndTheCloseBoxKeepTheLinkThatEmptiedBoxesRemove) {
    editor::AddressEditor* e = editRow(4);
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->addressId());
    const std::int64_t id = *e->addressId();
    EXPECT_EQ(link(e), (QStringList{u("5"), QString()}));
    editor::RosterLinkWindow* f = openLinkWindow(e);
    ASSERT_TRUE(f);
    f->searchBox->setText(u("該当なし"));
    click(f->searchButton);
    // A search without hits shows the header and one blank row, with the mark on the header.
    EXPECT_EQ(shownRows(f->resultList), 2);
    EXPECT_EQ(markedShownRow(f->resultList), 0);
    EXPECT_EQ(shownText(f->resultList, 1, 0), QString());
    f->close();
    settle();
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(link(e), (QStringList{u("5"), QString()}));
    EXPECT_EQ(boxes(e)[0], u("江藤"));

    for (QLineEdit* b : e->detail().boxes()) b->clear();
    click(e->saveButton);
    settle();
    // The removed link is stored as a single space, unlike 井上's 予備１, which was never set and reads
    // as empty.
    EXPECT_EQ(cell("SELECT 予備１ FROM メール WHERE ID = ?", id), u(" "));
    EXPECT_EQ(rosterFields(u("5"))[0], u("江藤"));
}

// The editor is disabled while the link window is up, so its close box does nothing until the
// link window is gone; then the editor closes and the main window is enabled again.
TEST_F(Detail, TheEditorStaysWhileTheLinkWindowIsOpen) {
    editor::AddressEditor* e = editRow(3);
    ASSERT_TRUE(e);
    // This local hides the fixture's link() helper for the rest of the test.
    editor::RosterLinkWindow* link = openLinkWindow(e);
    ASSERT_TRUE(link);
    // QWidget::close() returns false when the window does not accept the close event, so the
    // refusal shows before any event is processed.
    EXPECT_FALSE(e->close());
    settle();
    EXPECT_TRUE(openWindow<editor::RosterLinkWindow>("RosterLinkWindow"));
    EXPECT_TRUE(openWindow<editor::AddressEditor>("AddressEditor"));
    link->close();
    settle();
    EXPECT_TRUE(e->isEnabled());
    e->close();
    settle();
    EXPECT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));
    EXPECT_TRUE(form->isEnabled());
}

}  // namespace
