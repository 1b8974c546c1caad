#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "app/ImportQueue.h"
#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "cli/FileHandOff.h"
#include "cli/Query.h"
#include "cli/TerminalPassword.h"
#include "controls/Application.h"
#include "controls/Locale.h"
#include "session/CommandLine.h"
#include "session/DataFiles.h"
#include "session/OpenAhead.h"
#include "store/Database.h"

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

// `pellund query TEXT`: no application object, no display, no lock; the file is only read.
int runQuery(const session::CommandLine& line, const QString& dataDir) {
    const session::Language language = session::terminalLanguage();
    const auto password = [&]() -> std::optional<QString> {
        if (line.passwordFd >= 0) return cli::passwordFromDescriptor(line.passwordFd);
        return cli::passwordFromTerminal(language == session::Language::Japanese
                                             ? QStringLiteral("起動パスワード: ")
                                             : QStringLiteral("Start-up password: "));
    };
    try {
        const std::unique_ptr<store::Database> db = cli::openForQuery(dataDir, password, language);
        const std::vector<cli::QueryMatch> matches = cli::findAddresses(*db, line.queryText);
        QString answer = cli::muttAnswer(matches, line.queryText, language);
        if (!line.firstLine) answer = answer.section(u'\n', 1);
        std::fputs(answer.toUtf8().constData(), stdout);
        return int(matches.empty() ? cli::QueryStatus::NoMatch : cli::QueryStatus::Found);
    } catch (const std::exception& e) {  // cli::QueryFailure among them
        std::fprintf(stderr, "pellund: %s\n", e.what());
    }
    return int(cli::QueryStatus::Failed);
}

int runWindow(int argc, char** argv, const session::CommandLine& line, const session::DataPlace& place) {
    // The file opens, its page key derived, and the folder's lock is taken while the application
    // and the window are built; a signal to end waits for the window's shut-down.
    app::holdEndSignals();
    const session::OpenAhead openAhead(place.dir);
    controls::Application app(argc, argv);
    QCoreApplication::setApplicationVersion(session::kVersion);  // the sync's User-Agent names it
    // A program already running on this data folder takes the files, and this start ends; while it
    // waits for that program, a signal ends this start at once.
    if (!line.files.isEmpty()) {
        app::releaseEndSignals();
        if (cli::handToRunning(place.dir, line.files)) return 0;
        app::holdEndSignals();
    }
    if (const QString failure = session::makeDataFolders(place); !failure.isEmpty())
        qWarning("pellund: cannot make the data folder: %s", qUtf8Printable(failure));
    controls::installJapanese();
    // The desktop matches the window to its entry (and so to its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pellund.Pellund"));
    app::MainWindow mainWindow(place.dir);
    app::saveAtSessionEnd(mainWindow);
    app::endSessionOnSignals(mainWindow);
    const app::MainWindow::LoadResult started = mainWindow.load();
    if (started == app::MainWindow::LoadResult::Quit) return 1;
    // The lock is held from here on: later starts on this folder hand their files over.
    cli::FileReceiver receiver(place.dir);
    receiver.listen();
    app::ImportQueue imports(mainWindow);
    QObject::connect(&receiver, &cli::FileReceiver::filesArrived, &imports, &app::ImportQueue::add);
    imports.add(line.files);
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
    if (line.mode == session::CommandLine::Mode::Query) return runQuery(line, place.dir);
    return runWindow(argc, argv, line, place);
}
