// Changes the start-up password of a data file in a process of its own, so the re-key can be
// killed at any moment:
//   pellund_rekey_driver set DIR PASSWORD     opens data.mdb of DIR with its pellund.ini key and
//                                             makes PASSWORD its key
//   pellund_rekey_driver remove DIR PASSWORD  opens it with PASSWORD and gives it back its
//                                             pellund.ini key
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
    if (args.size() != 4 || (args[1] != QStringLiteral("set") && args[1] != QStringLiteral("remove"))) {
        std::fputs("usage: pellund_rekey_driver set|remove DIR PASSWORD\n", stderr);
        return 64;
    }
    const session::ScopedDigestCost cheap{{1, 8192}};
    const bool set = args[1] == QStringLiteral("set");
    std::unique_ptr<store::Database> db =
        set ? session::openOrCreateDataFile(args[2]) : session::openWithPassword(args[2], args[3]).db;
    if (!db) return 2;
    std::puts("ready");
    std::fflush(stdout);
    session::changeStartupPassword(*db, args[2], set ? args[3] : QString());
    std::puts("done");
    return 0;
}
