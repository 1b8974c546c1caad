#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

class MainList : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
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

    void clickNode(const QString& key) { testing_support::clickNode(tree, key); }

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
    searchBox->setText(QStringLiteral("ｶｿﾞｸ"));
    QTest::mouseClick(find<QPushButton>(form.get(), "searchButton"), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("家族 花子")});
    EXPECT_EQ(shownText(grid, 1, 1), QStringLiteral("kazoku@x.jp"));
    insertAddress(form->db(), QStringLiteral("青木"), QStringLiteral("aoki@x.jp"), QStringLiteral("アオキ"));
    searchBox->clear();
    clickNode(QStringLiteral("r0"));
    clickNode(QStringLiteral("r0"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("青木"), QStringLiteral("営業 一郎"), QStringLiteral("家族 花子"),
                                     QStringLiteral("無所属")}));
}

TEST_F(MainList, TreeShowsTheFoldersAndAClickFilters) {
    EXPECT_EQ(tree->text(QStringLiteral("r0r1")), QStringLiteral("仕事"));
    EXPECT_EQ(tree->text(QStringLiteral("r0r1r2")), QStringLiteral("営業"));
    EXPECT_EQ(tree->text(QStringLiteral("r0r3")), QStringLiteral("家族"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
    clickNode(QStringLiteral("r0r1r2"));
    EXPECT_EQ(find<QComboBox>(form.get(), "filterBox")->currentText(), QStringLiteral("仕事\\営業"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("営業 一郎")});
    EXPECT_EQ(shownId(grid, 1).toInt(), 1);
    clickNode(QStringLiteral("r0r1"));
    EXPECT_EQ(count(), QStringLiteral("0件"));
    EXPECT_EQ(shownRows(grid), 2);
    EXPECT_EQ(shownText(grid, 1, 0), QString());
    EXPECT_EQ(markedShownRow(grid), 1);
    clickNode(QStringLiteral("rr0"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("無所属")});
    clickNode(QStringLiteral("r0"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
}

TEST_F(MainList, ATreeClickRightAfterASearchOnlyClearsTheFlag) {
    clickNode(QStringLiteral("r0r3"));
    QTest::keyClicks(find<QLineEdit>(form.get(), "searchBox"), QStringLiteral("x.jp"));
    QTest::mouseClick(find<QPushButton>(form.get(), "searchButton"), Qt::LeftButton);
    EXPECT_EQ(count(), QStringLiteral("3件"));  // the search covers every folder
    EXPECT_TRUE(form->list().searchJustRan());
    clickNode(QStringLiteral("r0r1r2"));
    EXPECT_EQ(find<QComboBox>(form.get(), "filterBox")->currentText(), QStringLiteral("仕事\\営業"));
    EXPECT_EQ(count(), QStringLiteral("3件"));
    EXPECT_EQ(find<QLineEdit>(form.get(), "searchBox")->text(), QStringLiteral("x.jp"));
    EXPECT_FALSE(form->list().searchJustRan());
    clickNode(QStringLiteral("r0r1r2"));
    EXPECT_EQ(find<QLineEdit>(form.get(), "searchBox")->text(), QString());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("営業 一郎")});
}

}  // namespace
