#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "controls/Application.h"
#include "controls/Locale.h"

int main(int argc, char** argv) {
    controls::Application app(argc, argv);
    controls::installJapanese();
    // The data lives beside the program; nothing is read from the command line or the environment.
    app::MainWindow mainWindow(QCoreApplication::applicationDirPath());
    app::saveAtSessionEnd(mainWindow);
    app::endSessionOnSignals(mainWindow);
    const app::MainWindow::LoadResult started = mainWindow.load();
    if (started == app::MainWindow::LoadResult::Quit) return 1;
    if (started == app::MainWindow::LoadResult::Show) mainWindow.show();
    return app.exec();
}
