#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "mainwin/TrashActions.h"
#include "support/UiCsvWindows.h"

namespace {

using namespace testing_support;

class ImportUndo : public CsvWindowsTest {};

// An import is one step of the undo list: taken back after a question that names its count, its
// addresses go to the trash, and done again they come back.
TEST_F(ImportUndo, TakingAnImportBackAsksAndMovesItsAddressesToTheTrash) {
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("own.csv", "n1,a@x.jp,r1,F1\r\nn2,b@x.jp,r2,F1,F2\r\n"));
    ASSERT_TRUE(window);
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(scalar(mainWindow->db(), u("SELECT count(*) FROM メール")), u("3"));
    mainwin::TrashActions& trash = mainWindow->trash();
    trash.updateActions();
    EXPECT_EQ(trash.undoAction()->text(), u("2件のインポートを元に戻す"));

    messages.clear();
    messages.queueAnswer(false);
    trash.undo();
    EXPECT_EQ(messages.shown(), QStringList{u("インポートした2件のアドレスをゴミ箱へ移します。よろしいですか。")});
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT count(*) FROM メール")), u("3"));

    messages.queueAnswer(true);
    trash.undo();
    EXPECT_EQ(queryRows(mainWindow->db(), u("SELECT 名前 FROM メール")), QStringList{u("既存")});
    EXPECT_EQ(queryRows(mainWindow->db(), u("SELECT 名前 FROM ゴミ箱 ORDER BY ID")), (QStringList{u("n1"), u("n2")}));
    EXPECT_EQ(mainWindow->countLabel->text(), u("1件"));

    trash.redo();
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT count(*) FROM メール")), u("3"));
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT count(*) FROM ゴミ箱")), u("0"));
}

}  // namespace
