// Entry point of the window tests: one offscreen QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "controls/Application.h"
#include "controls/Locale.h"

namespace {

// Every window a test opens is gone when the test ends: the main window deletes the windows it
// opened, and they delete theirs. A window left behind would meet the next test in the same run,
// so the test that leaves one fails, naming it, and the window is deleted so that only that test
// fails.
class NoWindowOutlivesItsTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            names.append(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName());
            left.append(w);
        }
        EXPECT_TRUE(left.isEmpty()) << "windows left open: " << names.join(QStringLiteral(", ")).toStdString();
        // A window deleted with its parent is null by the time its turn comes.
        for (const QPointer<QWidget>& w : left) delete w.data();
    }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef PELLUND_UI_PLATFORM
    qputenv("QT_QPA_PLATFORM", PELLUND_UI_PLATFORM);
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    controls::Application app(argc, argv);
    controls::installJapanese();
    ::testing::InitGoogleTest(&argc, argv);
    // Listeners hear of a test's end in the reverse order of their appending, so this check runs
    // before the printer reports the test, and its failure is reported with it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowOutlivesItsTest);
    return RUN_ALL_TESTS();
}
