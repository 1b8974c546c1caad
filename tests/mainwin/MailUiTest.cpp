#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "book/Selection.h"
#include "controls/Grid.h"
#include "mainwin/MailUrl.h"
#include "mainwin/SelectionPanel.h"
#include "support/GridCells.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// An xdg-open of our own stands first on the PATH and writes down the URL it was asked to open,
// so the desktop's mail handler is what the program talks to and no real one starts.
class StubOpener {
  public:
    StubOpener() : savedPath_(qgetenv("PATH")) {
        const QString script = dir_.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + savedPath_);
    }
    ~StubOpener() { qputenv("PATH", savedPath_); }
    StubOpener(const StubOpener&) = delete;
    StubOpener& operator=(const StubOpener&) = delete;

    // The URLs opened so far; xdg-open runs detached, so this waits a little for it.
    QStringList opened(int expected) const {
        QStringList urls;
        for (int i = 0; i < 100 && urls.size() < expected; ++i) {
            QTest::qWait(50);
            QFile f(dir_.filePath(QStringLiteral("opened")));
            if (f.open(QIODevice::ReadOnly)) urls = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        return urls;
    }

  private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};

class Mail : public ::testing::Test {
  protected:
    void start() {
        form = startMainWindow(dir);
        panel = &form->selection();
    }
    void selectAll() { click(find<QPushButton>(form.get(), "addAllButton")); }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    mainwin::SelectionPanel* panel = nullptr;
};

TEST_F(Mail, TheChosenHeaderGetsTheSelectionAndTheSelectionStays) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "Yamada, Taro", "taro@example.jp", "あ");
        insertAddress(*db, "佐藤", "sato@example.com", "い");
    }
    StubOpener opener;
    start();
    selectAll();
    ASSERT_EQ(panel->mailButton->text(), QStringLiteral("メール作成"));
    panel->mailCcAction->trigger();
    panel->addressOnlyBox->setChecked(true);
    panel->mailBccAction->trigger();

    EXPECT_EQ(opener.opened(2),
              (QStringList{"mailto:?cc=%22Yamada,%20Taro%22%20%3Ctaro@example.jp%3E,%E4%BD%90%E8%97%A4%20%3Csato@"
                           "example.com%3E",
                           "mailto:?bcc=taro@example.jp,sato@example.com"}));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(shownRows(panel->selectionList), 2) << "the selection is kept for another send or a copy";
}

TEST_F(Mail, NothingSelectedIsSaidAndNothingOpens) {
    StubOpener opener;
    start();
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{mainwin::kNothingSelected});
    EXPECT_TRUE(opener.opened(0).isEmpty());
}

TEST_F(Mail, ASelectionTooLongForAUrlIsOfferedToTheClipboard) {
    {
        auto db = dir.createDb();
        for (int i = 0; i < 80; ++i)
            insertAddress(*db, QStringLiteral("名前%1").arg(i), QStringLiteral("person%1@example.jp").arg(i));
    }
    StubOpener opener;
    start();
    selectAll();
    const QString url = mainwin::mailUrl(book::selectionEntries(form->db()), mainwin::RecipientField::To, false);
    ASSERT_GT(url.size(), mainwin::kMailUrlLimit);
    find<QComboBox>(form.get(), "delimiterBox")->setEditText(QStringLiteral(","));

    messages.queueAnswer(false);
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{mainwin::mailUrlTooLong(url.size())});
    EXPECT_EQ(shownRows(panel->selectionList), 80) << "No leaves the selection alone";

    messages.clear();
    messages.queueAnswer(true);
    QGuiApplication::clipboard()->clear();
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{mainwin::mailUrlTooLong(url.size())});
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("名前0 <person0@example.jp> ,")));
    EXPECT_TRUE(opener.opened(0).isEmpty()) << "no mail program is asked to open a URL it would cut";
}

}  // namespace
