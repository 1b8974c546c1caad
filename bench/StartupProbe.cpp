// The start-up as a whole process, for timing from outside (/usr/bin/time, or any runner):
//   pellund_startup_probe DIR [PASSWORD]   starts the main window on DIR, types PASSWORD into the
//                                          password window when it asks, and ends as soon as the
//                                          main window is shown, without the shut-down
//   pellund_startup_probe make DIR N [key|digest PASSWORD]
//                                          makes DIR/data.mdb with N synthetic addresses, with
//                                          the password as the file's key or as a digest row (the
//                                          form of earlier versions), at the program's cost
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <optional>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "app/PasswordPrompt.h"
#include "controls/MessageBox.h"
#include "session/OpenAhead.h"
#include "session/ProtectedFile.h"
#include "session/StoredPassword.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

int make(const QStringList& args) {
    const QString dir = args[2];
    auto db = store::createDataFile(dir + QStringLiteral("/data.mdb"), QStringLiteral("Rk4Tp8Nw2Q"));
    bench::fillAddresses(*db, args[3].toInt());
    if (args.size() == 6 && args[4] == QStringLiteral("key")) session::changeStartupPassword(*db, dir, args[5]);
    if (args.size() == 6 && args[4] == QStringLiteral("digest")) session::storePassword(*db, args[5]);
    return 0;
}

app::PasswordPrompt* passwordWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("PasswordPrompt") && w->isVisible())
            return qobject_cast<app::PasswordPrompt*>(w);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does: the file opens while the application and the window are built.
    std::optional<session::OpenAhead> openAhead;
    if (argc == 2 || argc == 3) openAhead.emplace(QString::fromLocal8Bit(argv[1]));
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("make")) return make(args);
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: pellund_startup_probe DIR [PASSWORD] | make DIR N [key|digest PASSWORD]\n", stderr);
        return 64;
    }
    controls::MessageBoxHook messages;
    app::MainWindow window(args[1]);
    const app::MainWindow::LoadResult started = window.load();
    if (started == app::MainWindow::LoadResult::Hidden) {
        app::PasswordPrompt* prompt = passwordWindow();
        if (!prompt || args.size() < 3) return 2;
        prompt->passwordBox->setText(args[2]);
        prompt->okButton->click();
    } else if (started == app::MainWindow::LoadResult::Show) {
        window.show();
    }
    QCoreApplication::processEvents();  // the first paint
    if (!window.isVisible()) return 1;
    window.db().close();  // no shut-down writes and no backup between runs
    return 0;
}
