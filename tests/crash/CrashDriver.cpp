// A stand-in for the program's own work, run as a separate process by the crash tests so that
// it can be killed at any moment:
//   pellund_crash_driver backup DIR      closes the data file of DIR and writes its backup, as
//                                        the main window does at exit
//   pellund_crash_driver import DIR FILE imports every line of the CSV file FILE into the data
//                                        file of DIR, cells 0 to 3 as name, address, reading
//                                        and first group, as the import window does
// It prints "ready" once the data file is open, then does the work and prints "done".
#include <QCoreApplication>
#include <cstdio>

#include "app/DataFiles.h"
#include "csv/CsvImport.h"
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

int import(const QString& dir, const QString& file) {
    const csv::CsvRead read = csv::readCsvFile(file);
    if (read.error != csv::CsvReadError::None) return 3;
    auto db = app::openOrCreateDataFile(dir);
    csv::ImportMapping mapping;
    for (int box = 0; box < 4; ++box) mapping.column[static_cast<size_t>(box)] = box;
    const auto& lines = read.file.lines;
    const csv::CellText cell = [&](int row, int column) {
        const QStringList& cells = lines[static_cast<size_t>(row)];
        return column < cells.size() ? cells[column] : QString();
    };
    std::puts("ready");
    std::fflush(stdout);
    csv::importAddresses(*db, cell, 0, static_cast<int>(lines.size()) - 1, mapping);
    std::puts("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("backup")) return backup(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("import")) return import(args[2], args[3]);
    std::fputs("usage: pellund_crash_driver backup DIR | import DIR FILE\n", stderr);
    return 64;
}
