// Damaged settings rows and address rows, as a broken tool or a hostile hand leaves them, met by
// the real start-up and the real editor.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "app/PasswordPrompt.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "editor/AddressEditor.h"
#include "editor/DetailPanel.h"
#include "session/EndAtOnce.h"
#include "session/PasswordDigest.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

constexpr session::DigestCost kCheap{1, 8192};
const QString kPassword = u("あいことば");

// A sound digest of kPassword with its text changed: from, to.
QString digestWith(const char* from, const char* to) {
    QString d = session::digestPassword(kPassword, kCheap);
    EXPECT_TRUE(d.contains(u(from)));
    return d.replace(u(from), u(to));
}

struct PasswordRow {
    const char* label;
    std::function<store::Value()> value;  // made when the test runs: a digest needs libsodium
    bool damaged;                         // the start-up refuses it; otherwise the password window opens
    const char* sqlValue = nullptr;       // a value only SQL can write (a blob), in place of value
};

void PrintTo(const PasswordRow& r, std::ostream* os) {
    *os << r.label;
}

const PasswordRow kPasswordRows[] = {
    {"null", [] { return store::Value(); }, true},
    {"emptyText", [] { return store::Value(u("")); }, true},
    {"bytesThatAreNoText", nullptr, true, "X'FFFE41'"},
    {"markerAlone", [] { return store::Value(u("$argon2id$")); }, true},
    {"fourBillionPasses", [] { return store::Value(digestWith("t=1,", "t=4294967295,")); }, true},
    {"elevenPasses", [] { return store::Value(digestWith("t=1,", "t=11,")); }, true},
    {"noPasses", [] { return store::Value(digestWith("t=1,", "t=0,")); }, true},
    {"fourTebibytes", [] { return store::Value(digestWith("m=8,", "m=4294967295,")); }, true},
    {"justOverFourGibibytes", [] { return store::Value(digestWith("m=8,", "m=4194305,")); }, true},
    {"fourGibibytesTwice", [] { return store::Value(digestWith("m=8,t=1,", "m=4194304,t=2,")); }, true},
    {"belowTheLeastMemory", [] { return store::Value(digestWith("m=8,", "m=7,")); }, true},
    {"negativeMemory", [] { return store::Value(digestWith("m=8,", "m=-8,")); }, true},
    {"twoLanes", [] { return store::Value(digestWith("p=1$", "p=2$")); }, true},
    {"noVersion", [] { return store::Value(digestWith("v=19$", "")); }, true},
    {"lineBreakAfter", [] { return store::Value(session::digestPassword(kPassword, kCheap) + u("\n")); }, true},
    {"soundDigest", [] { return store::Value(session::digestPassword(kPassword, kCheap)); }, false},
    {"clearFormOfEarlierVersions", [] { return store::Value(kPassword); }, false},
};

class DamagedPasswordRow : public ::testing::TestWithParam<PasswordRow> {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
    session::ScopedDigestCost cheap{kCheap};
    int ended = 0;
    session::EndAtOnceHook endHook{[this] { ++ended; }};
};

// A damaged row is a setting nobody can pass: the program says so and ends before it writes
// anything, and never opens without the password. A sound row opens the password window.
TEST_P(DamagedPasswordRow, IsRefusedAtOnceWithTheFileUntouched) {
    const PasswordRow& r = GetParam();
    {
        auto db = dir.createDb();
        insertAddress(*db, u("山田"), u("y@example.jp"));
        db->execute(u("INSERT INTO クローン (ID2,名前,アドレス) VALUES(1,'山田','y@example.jp')"));
        if (r.sqlValue)
            db->execute(
                u("INSERT INTO パラメータ (コード,値) VALUES('パスワード',%1)").arg(QString::fromLatin1(r.sqlValue)));
        else
            db->execute(u("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)"), {r.value()});
    }
    const QByteArray before = fileBytes(dir.dataFile());
    auto form = std::make_unique<app::MainWindow>(dir.path());
    const app::MainWindow::LoadResult result = form->load();
    auto* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    if (!r.damaged) {
        EXPECT_EQ(result, app::MainWindow::LoadResult::Hidden);
        ASSERT_TRUE(passwordPrompt);
        passwordPrompt->passwordBox->setText(kPassword);
        click(passwordPrompt->okButton);
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(form->isVisible()) << "the right password opens it";
        return;
    }
    EXPECT_EQ(result, app::MainWindow::LoadResult::Quit);
    EXPECT_FALSE(passwordPrompt);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(u("パスワードの設定が壊れている"))) << messages.shown()[0].toStdString();
    form->close();
    form.reset();
    EXPECT_EQ(fileBytes(dir.dataFile()), before) << "not even the selection is emptied";
    EXPECT_FALSE(QFile::exists(dir.file(u("bkup.mdb"))));
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedPasswordRow, ::testing::ValuesIn(kPasswordRows),
                         [](const ::testing::TestParamInfo<PasswordRow>& info) { return info.param.label; });

// The prompt itself never spends an absurd cost either: a row damaged after the start-up opens
// nothing. Four billion passes would keep this test busy for hours.
TEST_F(DamagedPasswordRow, PromptRefusesADigestDamagedWhileItIsOpen) {
    {
        auto db = dir.createDb();
        db->execute(u("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)"),
                    {session::digestPassword(kPassword, kCheap)});
    }
    auto form = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(form->load(), app::MainWindow::LoadResult::Hidden);
    form->db().execute(u("UPDATE パラメータ SET 値 = ? WHERE コード = 'パスワード'"),
                       {digestWith("t=1,", "t=4294967295,")});
    auto* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_TRUE(passwordPrompt);
    passwordPrompt->passwordBox->setText(kPassword);
    click(passwordPrompt->okButton);
    EXPECT_EQ(messages.shown(), QStringList{u("パスワードが誤っています。")});
    EXPECT_FALSE(form->isVisible());
}

struct SavedPosition {
    const char* left;
    const char* top;
};

void PrintTo(const SavedPosition& p, std::ostream* os) {
    *os << p.left << ", " << p.top;
}

// Saved values a screen never shows: far off every edge, or no number at all.
const SavedPosition kOffScreen[] = {
    {"99999999999", "99999999999"},
    {"-99999999999", "-99999999999"},
    {"99999999999", "-99999999999"},
    {"-5000", "600"},
    {"600", "1e308"},
    {"1e400", "-1e400"},
    {"nan", "inf"},
    {"-inf", "nan"},
};

class OffScreenPosition : public ::testing::TestWithParam<SavedPosition> {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
};

TEST_P(OffScreenPosition, WindowOpensWhollyOnTheScreen) {
    {
        auto db = dir.createDb();
        db->execute(u("UPDATE パラメータ SET 値 = ? WHERE コード = 'ＴＯＰx'"), {u(GetParam().left)});
        db->execute(u("UPDATE パラメータ SET 値 = ? WHERE コード = 'ＴＯＰy'"), {u(GetParam().top)});
    }
    auto form = startMainWindow(dir);
    ASSERT_TRUE(form->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "the window at " << frame.x() << "," << frame.y() << " is off the screen";
    EXPECT_TRUE(messages.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, OffScreenPosition, ::testing::ValuesIn(kOffScreen));

// A position on the screen is kept as it was saved.
TEST_F(OffScreenPosition, PositionOnTheScreenIsKept) {
    {
        auto db = dir.createDb();
        db->execute(u("UPDATE パラメータ SET 値 = '600' WHERE コード = 'ＴＯＰx'"));
        db->execute(u("UPDATE パラメータ SET 値 = '900' WHERE コード = 'ＴＯＰy'"));
    }
    auto form = startMainWindow(dir);
    EXPECT_NEAR(controls::leftTwips(form.get()), 600, 15);
    EXPECT_NEAR(controls::topTwips(form.get()), 900, 15);
}

// A row with nothing but its ID opens in the editor as empty boxes, and the editor saves it.
TEST(NullAddressRow, OpensAsEmptyBoxesAndIsSaved) {
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::int64_t id = 0;
    {
        auto db = dir.createDb();
        db->execute(
            u("INSERT INTO メール (名前, アドレス, ふりがな, キー, 予備１) VALUES (NULL, NULL, NULL, NULL, NULL)"));
        id = db->lastInsertId();
    }
    auto form = startMainWindow(dir);
    auto* list = find<controls::Grid>(form.get(), "addressList");
    ASSERT_EQ(shownId(list, 1), QString::number(id));
    doubleClickRow(list, 1);
    auto* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e) << "the row opens";
    for (QLineEdit* box : {e->nameBox, e->addressBox, e->readingBox}) EXPECT_TRUE(box->text().isEmpty());
    for (QLineEdit* box : e->detail().boxes()) EXPECT_TRUE(box->text().isEmpty());
    for (int slot = 1; slot <= 10; ++slot) EXPECT_TRUE(shownText(e->folderSlotList, slot, 0).isEmpty());
    EXPECT_TRUE(e->deleteButton->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());

    e->addressBox->setText(u("found@example.jp"));
    click(e->saveButton);
    settle();
    EXPECT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));
    EXPECT_EQ(queryRows(form->db(), u("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール")),
              QStringList{QString::number(id) + u("| |found@example.jp| | |")});
}

}  // namespace
