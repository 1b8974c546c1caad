// A stand-in for the program's own work, run as a separate process by the crash tests so that
// it can be killed at any moment:
//   pellund_crash_driver backup DIR      closes the data file of DIR and writes its backup, as
//                                        the main window does at exit
// It prints "ready" once the data file is open, then does the work and prints "done".
#include <QCoreApplication>
#include <cstdio>

#include "app/DataFiles.h"
#include "store/Database.h"

namespace {

int backup(const QString& dir) {
    auto db = app::openOrCreateDataFile(dir);
    std::puts("ready");
    std::fflush(stdout);
    db->close();
    if (!app::writeBackup(dir)) return 2;
    std::puts("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("backup")) return backup(args[2]);
    std::fputs("usage: pellund_crash_driver backup DIR\n", stderr);
    return 64;
}
