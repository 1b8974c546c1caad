// Changes the start-up password of a data file in a process of its own, so the re-key can be
// killed at any moment:
//   pellund_rekey_driver set DIR NEW         opens data.mdb of DIR with its pellund.ini key and
//                                            makes NEW its password
//   pellund_rekey_driver change DIR OLD NEW  opens it with OLD and makes NEW its password
//   pellund_rekey_driver remove DIR OLD      opens it with OLD and gives it back its pellund.ini key
// Key derivation runs at the smallest cost, as in the window tests. Prints "ready" once the file is
// open, then "done" after the change.
#include <QCoreApplication>
#include <cstdio>

#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "store/Database.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString action = args.value(1);
    const int wanted = action == QStringLiteral("change") ? 5 : 4;
    if (args.size() != wanted ||
        (action != QStringLiteral("set") && action != QStringLiteral("change") && action != QStringLiteral("remove"))) {
        std::fputs("usage: pellund_rekey_driver set DIR NEW | change DIR OLD NEW | remove DIR OLD\n", stderr);
        return 64;
    }
    const session::ScopedDigestCost cheap{{1, 8192}};
    const QString& dir = args[2];
    std::unique_ptr<store::Database> db = action == QStringLiteral("set") ? session::openOrCreateDataFile(dir)
                                                                          : session::openWithPassword(dir, args[3]).db;
    if (!db) return 2;
    std::puts("ready");
    std::fflush(stdout);
    const QString password = action == QStringLiteral("set")      ? args[3]
                             : action == QStringLiteral("change") ? args[4]
                                                                  : QString();
    session::changeStartupPassword(*db, dir, password);
    std::puts("done");
    return 0;
}
