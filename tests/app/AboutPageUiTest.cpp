/*
 * Drives the settings window as a user does: starts the main window on a temporary data folder,
 * clicks its settings button, then turns to the second tab and back while checking which controls
 * are visible.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "app/AboutPage.h"
#include "app/SettingsWindow.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

TEST(AboutPage, TheSecondTabTellsTheVersionAndWhereTheDataAndSettingsLive) {
    TempDataDir dir;
    dir.createDb();
    controls::MessageBoxHook messages;
    auto mainWindow = startMainWindow(dir);
    ASSERT_TRUE(mainWindow);
    QTest::mouseClick(mainWindow->settingsButton, Qt::LeftButton);
    auto* settings = openWindow<app::SettingsWindow>("SettingsWindow");
    ASSERT_TRUE(settings);

    EXPECT_EQ(settings->pageTabs->tabText(1), QStringLiteral("バージョン情報"));
    EXPECT_TRUE(settings->passwordBox->isVisible());
    settings->pageTabs->setCurrentIndex(1);
    auto* about = settings->findChild<app::AboutPage*>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    // The password controls lie over the first page and go with it.
    EXPECT_FALSE(settings->passwordBox->isVisible());
    EXPECT_FALSE(settings->passwordLabel->isVisible());
    // CommandLineTest.cpp expects the same name and version from --version, so a new version
    // number changes both tests.
    EXPECT_EQ(about->versionLabel->text(), QStringLiteral("Pellund 1.11"));
    EXPECT_EQ(about->dataPathBox->text(), dir.path());
    // With the data in a folder given by the test, pellund.ini is expected in that folder, beside
    // the database.
    EXPECT_EQ(about->settingsPathBox->text(), dir.file(QStringLiteral("pellund.ini")));
    EXPECT_TRUE(about->dataPathBox->isReadOnly());
    EXPECT_FALSE(about->licenceLabel->text().isEmpty());

    settings->pageTabs->setCurrentIndex(0);
    EXPECT_TRUE(settings->passwordBox->isVisible());
    settings->close();
}

}  // namespace
