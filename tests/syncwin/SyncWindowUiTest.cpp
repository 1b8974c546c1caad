#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/PasswordPrompt.h"
#include "app/SettingsWindow.h"
#include "carddav/Secrets.h"
#include "controls/Grid.h"
#include "mainwin/AddressListPanel.h"
#include "session/PasswordDigest.h"
#include "session/StoredPassword.h"
#include "support/DavProxy.h"
#include "support/GridCells.h"
#include "support/RadicaleServer.h"
#include "support/TempDataDir.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"
#include "syncwin/SyncWindow.h"

namespace {

using namespace testing_support;

// A secret store in memory, or none at all, so the tests never touch the desktop's.
class FakeSecrets : public carddav::Secrets {
  public:
    bool available = true;
    QHash<QString, QString> stored;
    int reads = 0;  // a sync at start-up asks here first
    void read(const QString& key, std::function<void(std::optional<QString>, bool)> done) override {
        ++reads;
        if (!available || !stored.contains(key))
            done(std::nullopt, available);
        else
            done(stored.value(key), true);
    }
    void write(const QString& key, const QString& password, std::function<void(bool)> done) override {
        if (available) stored.insert(key, password);
        done(available);
    }
};

class SyncWindowUiTest : public ::testing::Test {
  protected:
    RadicaleServer server;
    QString book = server.createAddressBook(QStringLiteral("book"));
    TempDataDir dir;
    controls::MessageBoxHook boxes;
    FakeSecrets fake;
    carddav::SecretsForTests useFake{fake};
    std::unique_ptr<app::MainWindow> form;

    void SetUp() override {
        {
            auto db = dir.createDb();
            insertAddress(*db, QStringLiteral("ここの人"), QStringLiteral("here@example.jp"));
        }
        const QByteArray card =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:far\r\nFN:遠くの人\r\nEMAIL:far@example.jp\r\nEND:VCARD\r\n";
        ASSERT_EQ(201, server
                           .curl(QStringLiteral("PUT"), QStringLiteral("/alice/book/far.vcf"), card,
                                 {QStringLiteral("Content-Type: text/vcard")})
                           .status);
    }
    void start() { form = startMainWindow(dir); }
    // What the sync window keeps, written before the program starts.
    void tickAutoSync() {
        auto db = dir.openDb();
        for (const auto& [code, value] :
             {std::pair{"URL", server.url()}, {"ユーザー", RadicaleServer::user()}, {"自動", QStringLiteral("1")}})
            db->execute(QStringLiteral("INSERT OR REPLACE INTO 同期情報 (コード,値) VALUES(?,?)"),
                        {QString::fromUtf8(code), value});
    }
    void TearDown() override {
        form.reset();
        settle();
    }

    syncwin::SyncWindow* openSyncWindow() {
        QTest::mouseClick(form->settingsButton, Qt::LeftButton);
        auto* settings = openWindow<app::SettingsWindow>("SettingsWindow");
        EXPECT_TRUE(settings);
        if (!settings) return nullptr;
        QTest::mouseClick(settings->syncButton, Qt::LeftButton);
        return openWindow<syncwin::SyncWindow>("SyncWindow");
    }
    // Fills the boxes, presses 今すぐ同期 and waits for the end of the sync, with the window
    // answering all along.
    void syncFrom(syncwin::SyncWindow* w, const QString& password) {
        w->urlBox->setText(server.url());  // the server: the address book is found from there
        w->userBox->setText(RadicaleServer::user());
        w->passwordBox->setText(password);
        QSignalSpy ended(w, &syncwin::SyncWindow::synced);
        QTest::mouseClick(w->syncButton, Qt::LeftButton);
        EXPECT_TRUE(w->syncing());
        EXPECT_FALSE(w->syncButton->isEnabled());
        EXPECT_TRUE(w->progressBar->isVisible());
        EXPECT_TRUE(ended.wait(20000));
        EXPECT_TRUE(w->syncButton->isEnabled());
        EXPECT_FALSE(w->progressBar->isVisible());
    }
    QStringList listedNames() {
        QStringList names;
        controls::Grid* list = form->list().addressList;
        for (int r = 1; r < shownRows(list); ++r) names << shownText(list, r, 0);
        names.sort();
        return names;
    }
};

TEST_F(SyncWindowUiTest, SyncsWithoutBlockingAndTheListShowsTheResult) {
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(QStringLiteral("前回の同期: まだ同期していません"), w->lastSyncLabel->text());
    syncFrom(w, RadicaleServer::password());
    EXPECT_TRUE(w->statusLabel->text().startsWith(QStringLiteral("同期しました")))
        << w->statusLabel->text().toStdString();
    EXPECT_TRUE(w->lastSyncLabel->text().contains(QStringLiteral("同期しました")));
    EXPECT_EQ(QStringList({QStringLiteral("ここの人"), QStringLiteral("遠くの人")}), listedNames());
    EXPECT_EQ(2, server.cardHrefs(QStringLiteral("book")).size());

    // The password went to the secret store and nowhere else.
    EXPECT_EQ(RadicaleServer::password(), fake.stored.value(carddav::secretKey(server.url(), RadicaleServer::user())));
    EXPECT_FALSE(fileBytes(dir.file(QStringLiteral("pellund.ini"))).contains(RadicaleServer::password().toUtf8()));
    EXPECT_EQ(QStringLiteral("0"), scalar(form->db(), QStringLiteral("SELECT count(*) FROM 同期情報 WHERE 値 LIKE ?"),
                                          {u'%' + RadicaleServer::password() + u'%'}));
    w->close();
    settle();

    // Opened again, the window has everything from before, the password from the store.
    w = openSyncWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(server.url(), w->urlBox->text());
    EXPECT_EQ(RadicaleServer::password(), w->passwordBox->text());
    w->close();
}

TEST_F(SyncWindowUiTest, AWrongPasswordIsToldAndChangesNothing) {
    fake.available = false;
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    w->urlBox->setText(server.url());
    syncFrom(w, QStringLiteral("wrong"));
    EXPECT_TRUE(w->statusLabel->text().contains(QStringLiteral("401"))) << w->statusLabel->text().toStdString();
    EXPECT_EQ(QStringList{QStringLiteral("ここの人")}, listedNames());
    EXPECT_EQ(1, server.cardHrefs(QStringLiteral("book")).size());
    w->close();
    settle();

    // Without a secret store nothing was kept: the password is asked for again.
    w = openSyncWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(fake.stored.isEmpty());
    EXPECT_TRUE(w->statusLabel->text().contains(QStringLiteral("同期のたびに入力")))
        << w->statusLabel->text().toStdString();
    w->close();
}

// Ticked, the sync runs at start-up beside the window and again at exit.
TEST_F(SyncWindowUiTest, SyncsAtStartUpAndAtExitWhenTicked) {
    tickAutoSync();
    fake.stored.insert(carddav::secretKey(server.url(), RadicaleServer::user()), RadicaleServer::password());
    start();
    ASSERT_TRUE(form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(), QStringList({QStringLiteral("ここの人"), QStringLiteral("遠くの人")}),
                              20000);
    insertAddress(form->db(), QStringLiteral("後から"), QStringLiteral("later@example.jp"));
    // The exit sync runs before the window closes, beside the event loop; the window closes once
    // the shut-down after it is done.
    form->close();
    EXPECT_EQ(form->session().state(), session::Session::State::ExitSync);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 30000);
    EXPECT_EQ(form->session().state(), session::Session::State::Ended);
    EXPECT_EQ(3, server.cardHrefs(QStringLiteral("book")).size());
    auto db = dir.openDb();
    EXPECT_TRUE(scalar(*db, QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = '結果'"))
                    .startsWith(QStringLiteral("同期しました")));
}

// Ticked but with no password to be had, the start-up asks for it in the sync window.
TEST_F(SyncWindowUiTest, WithoutAPasswordTheStartUpAsks) {
    tickAutoSync();
    fake.available = false;
    start();
    syncwin::SyncWindow* w = openWindow<syncwin::SyncWindow>("SyncWindow");
    ASSERT_TRUE(w);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(server.url(), w->urlBox->text());
    EXPECT_TRUE(w->passwordBox->text().isEmpty());
    syncFrom(w, RadicaleServer::password());
    EXPECT_EQ(QStringList({QStringLiteral("ここの人"), QStringLiteral("遠くの人")}), listedNames());
    w->close();
    settle();
    EXPECT_TRUE(form->isEnabled());
}

// Behind the start-up password, the start-up sync waits until the password has been given.
TEST_F(SyncWindowUiTest, BehindTheStartUpPasswordTheSyncWaitsForIt) {
    tickAutoSync();
    fake.stored.insert(carddav::secretKey(server.url(), RadicaleServer::user()), RadicaleServer::password());
    session::ScopedDigestCost cheap{{1, 8192}};
    session::storePassword(*dir.openDb(), QStringLiteral("pw"));
    form = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(app::MainWindow::LoadResult::Hidden, form->load());
    auto* prompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    QCoreApplication::processEvents();  // what the start-up left queued runs before the password
    EXPECT_EQ(0, fake.reads) << "no sync started before the password";
    EXPECT_EQ(1, server.cardHrefs(QStringLiteral("book")).size()) << "nothing of ours sent before the password";
    prompt->passwordBox->setText(QStringLiteral("pw"));
    QTest::mouseClick(prompt->okButton, Qt::LeftButton);
    ASSERT_TRUE(form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(), QStringList({QStringLiteral("ここの人"), QStringLiteral("遠くの人")}),
                              20000);
    EXPECT_EQ(1, fake.reads) << "the sync asked for its password once it could start";
}

// 中止 stops a sync at once, however slowly the server answers; the window is free again.
TEST_F(SyncWindowUiTest, CancelStopsASyncWithADrippingServerAtOnce) {
    const DavProxy dripping({QStringLiteral("--drip")});
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cancelButton->isEnabled());
    w->urlBox->setText(dripping.url(QStringLiteral("alice/book/")));
    w->userBox->setText(RadicaleServer::user());
    w->passwordBox->setText(RadicaleServer::password());
    QSignalSpy ended(w, &syncwin::SyncWindow::synced);
    QTest::mouseClick(w->syncButton, Qt::LeftButton);
    ASSERT_TRUE(w->syncing());
    QTest::qWait(300);  // the first request is under way
    EXPECT_TRUE(w->cancelButton->isEnabled());
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(w->statusLabel->text().contains(QStringLiteral("中止"))) << w->statusLabel->text().toStdString();
    EXPECT_TRUE(w->syncButton->isEnabled());
    EXPECT_FALSE(w->cancelButton->isEnabled());
    w->close();
}

// The bulk deletion question goes through the message box; いいえ keeps every address here.
TEST_F(SyncWindowUiTest, AnEmptiedAddressBookIsAskedAboutInTheWindow) {
    {
        auto db = dir.openDb();
        for (int i = 0; i < 11; ++i)
            insertAddress(*db, QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
    }
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    syncFrom(w, RadicaleServer::password());
    ASSERT_EQ(13, server.cardHrefs(QStringLiteral("book")).size());
    for (const QString& href : server.cardHrefs(QStringLiteral("book")))
        ASSERT_EQ(2, server.curl(QStringLiteral("DELETE"), href).status / 100);
    boxes.clear();
    boxes.queueAnswer(false);
    syncFrom(w, RadicaleServer::password());
    EXPECT_EQ(QStringList{QStringLiteral("サーバー側で 13 件のアドレスが削除されています。こちらでも削除しますか。")},
              boxes.shown());
    EXPECT_EQ(13, listedNames().size());
    w->close();
}

// A user and password written into the URL go into their boxes and nowhere else.
TEST_F(SyncWindowUiTest, CredentialsInTheUrlAreTakenOutOfIt) {
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    QString withCredentials = server.url();
    withCredentials.replace(QStringLiteral("http://"),
                            QStringLiteral("http://%1:%2@").arg(RadicaleServer::user(), RadicaleServer::password()));
    w->urlBox->setText(withCredentials);
    QSignalSpy ended(w, &syncwin::SyncWindow::synced);
    QTest::mouseClick(w->syncButton, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(w->statusLabel->text().startsWith(QStringLiteral("同期しました")))
        << w->statusLabel->text().toStdString();
    EXPECT_EQ(server.url(), w->urlBox->text());
    EXPECT_EQ(RadicaleServer::user(), w->userBox->text());
    EXPECT_EQ(QStringLiteral("0"), scalar(form->db(), QStringLiteral("SELECT count(*) FROM 同期情報 WHERE 値 LIKE ?"),
                                          {u'%' + RadicaleServer::password() + u'%'}));
    w->close();
}

// Several address books in the home: the window lets the user pick one, and the sync goes there.
TEST_F(SyncWindowUiTest, SeveralAddressBooksAreOfferedToPickFrom) {
    const QString work = server.createAddressBook(QStringLiteral("work"));
    start();
    syncwin::SyncWindow* w = openSyncWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->bookBox->isVisible());
    syncFrom(w, RadicaleServer::password());
    EXPECT_TRUE(w->statusLabel->text().contains(QStringLiteral("アドレス帳が 2 冊")))
        << w->statusLabel->text().toStdString();
    ASSERT_TRUE(w->bookBox->isVisible());
    ASSERT_EQ(2, w->bookBox->count());
    EXPECT_EQ(QStringList{QStringLiteral("ここの人")}, listedNames());  // nothing synced yet
    w->bookBox->setCurrentIndex(1);
    Q_EMIT w->bookBox->activated(1);
    EXPECT_EQ(work, w->urlBox->text());
    QSignalSpy ended(w, &syncwin::SyncWindow::synced);
    QTest::mouseClick(w->syncButton, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(w->statusLabel->text().startsWith(QStringLiteral("同期しました")))
        << w->statusLabel->text().toStdString();
    EXPECT_EQ(1, server.cardHrefs(QStringLiteral("work")).size());
    EXPECT_EQ(1, server.cardHrefs(QStringLiteral("book")).size());  // only the card it had
    w->close();
}

}  // namespace
