// A sync run in a process of its own, so the tests can kill it at any moment:
//   pellund_sync_driver DIR URL USER     syncs the data file of DIR with the address book at URL;
//                                        the password is read from the first line of stdin
// It prints "ready" once the data file is open, then "done" and the outcome.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "carddav/SyncRun.h"
#include "session/DataFiles.h"
#include "store/Database.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: pellund_sync_driver DIR URL USER < password\n", stderr);
        return 64;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    auto db = session::openOrCreateDataFile(args[1]);
    std::puts("ready");
    std::fflush(stdout);
    const carddav::SyncOutcome outcome =
        carddav::syncNow(*db, carddav::Account{QUrl(args[2]), carddav::Credentials{args[3], password}});
    std::printf("done %s\n", qUtf8Printable(outcome.message));
    return outcome.ok ? 0 : 1;
}
