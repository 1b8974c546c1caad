// The real main window in a process of its own, for the tests that start two programs on one
// directory or signal a running one:
//   pellund_window_driver DIR
// Message boxes are answered by the test hook and printed as "message: TEXT" (line breaks as
// spaces). When the start-up stops it prints "quit" and ends with 1; when the window is up it
// prints "ready", runs until the window is closed, then prints "closed". Signals and the session's
// end are handled as the program handles them.
#include <QApplication>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "controls/MessageBox.h"

namespace {

void printMessages(controls::MessageBoxHook& messages) {
    for (QString text : messages.shown()) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("message: %s\n", text.toUtf8().constData());
    }
    messages.clear();
    std::fflush(stdout);
}

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: pellund_window_driver DIR\n", stderr);
        return 64;
    }
    controls::MessageBoxHook messages;
    app::MainWindow window(args[1]);
    app::saveAtSessionEnd(window);
    app::endSessionOnSignals(window);
    const app::MainWindow::LoadResult started = window.load();
    printMessages(messages);
    if (started != app::MainWindow::LoadResult::Show) {
        say("quit");
        return 1;
    }
    window.show();
    say("ready");
    const int code = app.exec();
    printMessages(messages);
    say("closed");
    return code;
}
