// The real main window in a process of its own, closed at once so that its exit sync runs, for the
// test that signals it during that sync:
//   pellund_exit_sync_driver DIR URL USER     the password is read from the first line of stdin
// The window starts with the sync not ticked (so no start-up sync runs), then the driver ticks it,
// keeps the password for this run and closes the window. Each step of the session is printed as
// "state NAME lock=held|gone" when it begins, the lock as the file system shows it; "closed" ends
// the output. Signals are handled as the program handles them.
#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "carddav/Secrets.h"
#include "controls/MessageBox.h"
#include "session/DataFiles.h"

namespace {

const char* stateName(session::Session::State s) {
    using State = session::Session::State;
    switch (s) {
        case State::Locking:
            return "Locking";
        case State::Restoring:
            return "Restoring";
        case State::Opening:
            return "Opening";
        case State::AwaitingPassword:
            return "AwaitingPassword";
        case State::Upgrading:
            return "Upgrading";
        case State::Starting:
            return "Starting";
        case State::Refused:
            return "Refused";
        case State::Running:
            return "Running";
        case State::ExitSync:
            return "ExitSync";
        case State::SavingSettings:
            return "SavingSettings";
        case State::WritingBackup:
            return "WritingBackup";
        case State::ReleasingLock:
            return "ReleasingLock";
        case State::Ended:
            return "Ended";
    }
    return "?";
}

void say(const QByteArray& line) {
    std::puts(line.constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: pellund_exit_sync_driver DIR URL USER < password\n", stderr);
        return 64;
    }
    const QString password = QTextStream(stdin).readLine();
    controls::MessageBoxHook messages;
    app::MainWindow window(args[1]);
    const QString lockFile = session::lockFilePath(args[1]);
    QObject::connect(&window.session(), &session::Session::stateChanged, [&](session::Session::State s) {
        say(QByteArray("state ") + stateName(s) + (QFile::exists(lockFile) ? " lock=held" : " lock=gone"));
    });
    app::endSessionOnSignals(window);
    if (window.load() != app::MainWindow::LoadResult::Show) return 1;
    window.show();
    book::setSyncValue(window.db(), book::kSyncServer, args[2]);
    book::setSyncValue(window.db(), book::kSyncUser, args[3]);
    book::setSyncValue(window.db(), book::kSyncAtStartAndExit, QStringLiteral("1"));
    carddav::rememberForThisRun(carddav::secretKey(args[2], args[3]), password);
    QTimer::singleShot(0, &window, &QWidget::close);
    const int code = app.exec();
    for (const QString& text : messages.shown()) say("message: " + text.toUtf8().replace('\n', ' '));
    say("closed");
    return code;
}
