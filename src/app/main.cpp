#include <QGuiApplication>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "controls/Application.h"
#include "controls/Locale.h"
#include "session/CommandLine.h"

int main(int argc, char** argv) {
    // --help and --version are answered before the application object exists, so they need no
    // display and open no window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<session::CommandLineAnswer> answer = session::answerCommandLine(arguments)) {
        std::fputs(answer->text.toUtf8().constData(), stdout);
        return answer->status;
    }
    controls::Application app(argc, argv);
    controls::installJapanese();
    // The desktop matches the window to its entry (and so to its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pellund.Pellund"));
    // The data lives beside the program.
    app::MainWindow mainWindow(QCoreApplication::applicationDirPath());
    app::saveAtSessionEnd(mainWindow);
    app::endSessionOnSignals(mainWindow);
    const app::MainWindow::LoadResult started = mainWindow.load();
    if (started == app::MainWindow::LoadResult::Quit) return 1;
    if (started == app::MainWindow::LoadResult::Show) mainWindow.show();
    return app.exec();
}
