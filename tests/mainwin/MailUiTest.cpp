#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "book/Selection.h"
#include "controls/Grid.h"
#include "mainwin/SelectionPanel.h"
#include "recipients/MailUrl.h"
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
    // The old PATH is saved before anything changes it, because the destructor puts it back for
    // the tests that follow.
    StubOpener() : savedPath_(qgetenv("PATH")) {
        const QString script = dir_.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script finds its own directory from $0 and appends there, so several calls add up to
        // one URL per line.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        f.close();
        // Without the execute bit the script could not be started from the PATH.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + savedPath_);
    }
    ~StubOpener() { qputenv("PATH", savedPath_); }
    StubOpener(const StubOpener&) = delete;
    StubOpener& operator=(const StubOpener&) = delete;

    // The URLs opened so far, once there are `expected` of them; xdg-open runs detached, so this
    // waits for its lines (at most a few seconds).
    QStringList opened(int expected) const {
        QStringList urls;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                QFile f(dir_.filePath(QStringLiteral("opened")));
                if (f.open(QIODevice::ReadOnly)) urls = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
                return urls.size() >= expected;
            },
            5000));  // the caller compares what came
        return urls;
    }

  private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};

// The mailto: URLs the program asks the desktop to open, caught before they reach it, so a test
// knows at once that none was asked for (a detached xdg-open would say so only some time later).
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QStringList urls;

  public Q_SLOTS:
    void open(const QUrl& url) { urls << url.toString(); }
};

class Mail : public ::testing::Test {
  protected:
    // This is not in SetUp because a test has to write its addresses before the window reads them.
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
    UrlCatcher caught;
    start();
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{recipients::kNothingSelected});
    EXPECT_TRUE(caught.urls.isEmpty());
}

TEST_F(Mail, ASelectionTooLongForAUrlIsOfferedToTheClipboard) {
    {
        auto db = dir.createDb();
        for (int i = 0; i < 80; ++i)
            insertAddress(*db, QStringLiteral("名前%1").arg(i), QStringLiteral("person%1@example.jp").arg(i));
    }
    UrlCatcher caught;
    start();
    selectAll();
    const QString url = recipients::mailUrl(book::selectionEntries(form->db()), recipients::RecipientField::To, false);
    ASSERT_GT(url.size(), recipients::kMailUrlLimit);
    find<QComboBox>(form.get(), "delimiterBox")->setEditText(QStringLiteral(","));

    messages.queueAnswer(false);
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{recipients::mailUrlTooLong(url.size())});
    EXPECT_EQ(shownRows(panel->selectionList), 80) << "No leaves the selection alone";

    messages.clear();
    messages.queueAnswer(true);
    QGuiApplication::clipboard()->clear();
    panel->mailToAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{recipients::mailUrlTooLong(url.size())});
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("名前0 <person0@example.jp> ,")));
    EXPECT_TRUE(caught.urls.isEmpty()) << "no mail program is asked to open a URL it would cut";
}

// With no program to hand the mail to, the message says so with the warning icon: the mail was
// not written.
TEST_F(Mail, AFailedHandOffIsAWarning) {
    {
        auto db = dir.createDb();
        insertAddress(*db, "佐藤", "sato@example.com", "い");
    }
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    start();
    selectAll();
    panel->mailToAction->trigger();
    qputenv("PATH", savedPath);
    EXPECT_EQ(messages.shown(), QStringList{recipients::kNoMailProgram});
    EXPECT_EQ(messages.icons(), QList<controls::MessageIcon>{controls::MessageIcon::Warning});
}

}  // namespace

#include "MailUiTest.moc"
