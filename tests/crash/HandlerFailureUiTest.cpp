#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "editor/AddressEditor.h"
#include "store/FaultVfs.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

editor::AddressEditor* openEditor() {
    return openWindow<editor::AddressEditor>("AddressEditor");
}

// A database write that fails inside a button's handler (here every write of "登録") is told to
// the user, who learns that nothing was saved; the program goes on, the editor stays open, and the
// data file holds what it held.
TEST(HandlerFailure, AFailedSaveIsReportedAndTheProgramGoesOn) {
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('A','メール')"));
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"), QStringLiteral("やまだ"),
                      QStringLiteral("A/"));
    }
    controls::MessageBoxHook messages;
    auto form = startMainWindow(dir);
    auto* list = find<controls::Grid>(form.get(), "addressList");
    doubleClickRow(list, 1);
    editor::AddressEditor* e = openEditor();
    ASSERT_TRUE(e);
    e->nameBox->setText(QStringLiteral("山田 太郎"));
    // A rename of A to B, as the folder editing logs it.
    form->db().execute(QStringLiteral("INSERT INTO コード (予備１,予備２,区分) VALUES('A','B','変換')"));

    FaultVfs::failFrom(FaultVfs::Op::Write, 1);
    QTest::mouseClick(e->saveButton, Qt::LeftButton);
    FaultVfs::disarm();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(QStringLiteral("登録できませんでした。何も保存されていません。")));
    EXPECT_TRUE(openEditor());
    EXPECT_EQ(scalar(form->db(), QStringLiteral("SELECT 名前 || '|' || キー FROM メール")), QStringLiteral("山田|A/"));

    // The program goes on: with the disk back, the same button saves.
    QTest::mouseClick(e->saveButton, Qt::LeftButton);
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(scalar(form->db(), QStringLiteral("SELECT 名前 || '|' || キー FROM メール")),
              QStringLiteral("山田 太郎|B/"));
}

}  // namespace
