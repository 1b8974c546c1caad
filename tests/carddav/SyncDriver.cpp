// A sync run in a process of its own, so the tests can kill it at any moment:
//   pellund_sync_driver DIR URL USER     syncs the data file of DIR with the address book at URL;
//                                        the password is read from the first line of stdin
// It prints "ready" once the data file is open, "progress" each time the sync has read or written
// a vCard on the server (as the sync window hears it), then "done" and the outcome.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "carddav/SyncJob.h"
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
    carddav::SyncJob job(*db, carddav::Account{QUrl(args[2]), carddav::Credentials{args[3], password}});
    // The first thing the sync tells is that it starts, before any request; all it tells after that
    // follows work on the server.
    int told = 0;
    QObject::connect(&job, &carddav::SyncJob::progress, [&told] {
        if (told++ == 0) return;
        std::puts("progress");
        std::fflush(stdout);
    });
    QObject::connect(&job, &carddav::SyncJob::finished, [](const carddav::SyncOutcome& outcome) {
        std::printf("done %s\n", qUtf8Printable(outcome.message));
        QCoreApplication::exit(outcome.ok ? 0 : 1);
    });
    // Started from the event loop, so that a sync that ends at once still ends it.
    QMetaObject::invokeMethod(&job, &carddav::SyncJob::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
