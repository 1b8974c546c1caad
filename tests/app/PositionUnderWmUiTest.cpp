// The main window on a real X screen with a window manager, whose frame is known only once the
// window shows: the position saved at the end is where the next start puts the window, start
// after start.
#include <gtest/gtest.h>

#include <QWindow>
#include <QtTest/QTest>

#include "book/Settings.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

struct Saved {
    double left = 0, top = 0;
    bool operator==(const Saved&) const = default;
};

Saved savedPosition(const TempDataDir& dir) {
    auto db = dir.openDb();
    return {book::readLeft(*db).value_or(-1), book::readTop(*db).value_or(-1)};
}

// Starts the program's window, waits until the window manager has framed it, and ends it.
void startAndEnd(const TempDataDir& dir, std::optional<QPoint> moveTo = std::nullopt) {
    std::unique_ptr<app::MainWindow> form = startMainWindow(dir);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowHandle()->frameMargins().top() > 0; }, 5000))
        << "no window manager framed the window";
    if (moveTo) {
        form->move(*moveTo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->pos() == *moveTo; }, 5000));
    }
    form->close();
}

TEST(PositionUnderAWindowManager, TheWindowStandsWhereItWasAfterThreeRestarts) {
    TempDataDir dir;
    controls::MessageBoxHook messages;
    dir.createDb();
    startAndEnd(dir, QPoint(200, 150));
    const Saved first = savedPosition(dir);
    EXPECT_NEAR(first.left, controls::pixelsToTwips(200), 15);
    EXPECT_NEAR(first.top, controls::pixelsToTwips(150), 15);
    for (int restart = 1; restart <= 3; ++restart) {
        startAndEnd(dir);
        EXPECT_EQ(savedPosition(dir), first) << "after restart " << restart;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

}  // namespace
