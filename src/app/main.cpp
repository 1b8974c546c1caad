#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "controls/Application.h"
#include "controls/Locale.h"
#include "session/CommandLine.h"
#include "session/DataFiles.h"

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The program's folder, from the executable's own link, before any application object exists.
QString programDir(const char* argv0) {
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable.isEmpty() ? QFile::decodeName(argv0) : executable).absolutePath();
}

int runWindow(int argc, char** argv, const session::DataPlace& place) {
    controls::Application app(argc, argv);
    controls::installJapanese();
    // The desktop matches the window to its entry (and so to its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pellund.Pellund"));
    app::MainWindow mainWindow(place.dir);
    app::saveAtSessionEnd(mainWindow);
    app::endSessionOnSignals(mainWindow);
    const app::MainWindow::LoadResult started = mainWindow.load();
    if (started == app::MainWindow::LoadResult::Quit) return 1;
    if (started == app::MainWindow::LoadResult::Show) mainWindow.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is read before the application object exists: --help, --version and a
    // mistake need no display, and a mistake ends before any file is opened or made.
    const session::CommandLine line = session::readCommandLine(argumentsOf(argc, argv), session::terminalLanguage());
    if (line.mode == session::CommandLine::Mode::Print) {
        std::fputs(line.text.toUtf8().constData(), line.status == 0 ? stdout : stderr);
        return line.status;
    }
    const session::DataPlace place = session::chooseDataPlace(programDir(argv[0]), line.dataDir);
    if (const QString failure = session::makeDataFolders(place); !failure.isEmpty())
        qWarning("pellund: cannot make the data folder: %s", qUtf8Printable(failure));
    return runWindow(argc, argv, place);
}
