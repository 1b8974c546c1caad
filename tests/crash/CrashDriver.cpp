// A stand-in for the program's own work, run as a separate process by the crash tests so that
// it can be killed at any moment:
//   pellund_crash_driver backup DIR      closes the data file of DIR and writes its backup, as
//                                        the main window does at exit
//   pellund_crash_driver import DIR FILE imports every line of the CSV file FILE into the data
//                                        file of DIR, cells 0 to 3 as name, address, reading
//                                        and first group, as the import window does
//   pellund_crash_driver register DIR N  registers N new addresses one after another, each in a
//                                        folder of its own and with a detail record, as the
//                                        editor's "登録" does
//   pellund_crash_driver rename DIR N    N editor visits on the address with the lowest ID: its
//                                        only folder F(i-1) renamed to F(i), then "登録" with the
//                                        name v(i) and the detail 姓 s(i)
//   pellund_crash_driver delete DIR      deletes every address, lowest ID first, as "削除" does
//   pellund_crash_driver merge DIR N     merges the addresses 2k+1 and 2k+2 for k = 0 .. N-1 with the
//                                        merge window's defaults, as its "統合" does
// It prints "ready" once the data file is open, then does the work and prints "done".
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

#include "book/Addresses.h"
#include "book/RenameLog.h"
#include "record/Registration.h"
#include "session/DataFiles.h"
#include "store/Database.h"
#include "transfer/CsvImport.h"
#include "tree/FolderEdits.h"
#include "tree/NodeMirror.h"
#include "undo/Merge.h"

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

int backup(const QString& dir) {
    auto db = session::openOrCreateDataFile(dir);
    say("ready");
    db->close();
    if (!session::writeBackup(dir)) return 2;
    say("done");
    return 0;
}

int import(const QString& dir, const QString& file) {
    const transfer::CsvRead read = transfer::readCsvFile(file);
    if (read.error != transfer::CsvReadError::None) return 3;
    auto db = session::openOrCreateDataFile(dir);
    transfer::ImportMapping mapping;
    for (int box = 0; box < 4; ++box) mapping.column[static_cast<size_t>(box)] = box;
    const auto& lines = read.file.lines;
    const transfer::CellText cell = [&](int row, int column) {
        const QStringList& cells = lines[static_cast<size_t>(row)];
        return column < cells.size() ? cells[column] : QString();
    };
    say("ready");
    transfer::importAddresses(*db, cell, 0, static_cast<int>(lines.size()) - 1, mapping);
    say("done");
    return 0;
}

// Each visit of the editor starts by emptying the rename log and mirroring the folder list.
void openEditor(store::Database& db) {
    book::clearRenameLog(db);
    tree::mirrorFolderList(db);
}

int registerNew(const QString& dir, int count) {
    auto db = session::openOrCreateDataFile(dir);
    say("ready");
    for (int i = 0; i < count; ++i) {
        openEditor(*db);
        record::Registration r;
        r.fields = {QStringLiteral("名前%1").arg(i), QStringLiteral("user%1@example.jp").arg(i), QString(), QString()};
        r.slots[0] = QStringLiteral("組%1").arg(i);
        r.detail[0] = QStringLiteral("姓%1").arg(i);
        record::registerAddress(*db, r);
    }
    say("done");
    return 0;
}

int renameThenRegister(const QString& dir, int count) {
    auto db = session::openOrCreateDataFile(dir);
    const store::Row first = db->queryFirst(QStringLiteral("SELECT min(ID), (SELECT min(ID) FROM 名簿) FROM メール"));
    say("ready");
    for (int i = 1; i <= count; ++i) {
        openEditor(*db);
        const QString before = QStringLiteral("F%1").arg(i - 1), after = QStringLiteral("F%1").arg(i);
        // The only folder is the first node below the root.
        tree::recordRename(*db, QStringLiteral("r0r1"), after, before, after);
        record::Registration r;
        r.editedId = first[0].toInt();
        r.fields = {QStringLiteral("v%1").arg(i), QStringLiteral("a@example.jp"), QString(), QString()};
        r.slots[0] = before;  // the slot shows the old path until the save
        r.detailLink.linked = first[1].toText();
        r.detail[0] = QStringLiteral("s%1").arg(i);
        r.leafPaths = {after};
        record::registerAddress(*db, r);
    }
    say("done");
    return 0;
}

int deleteAll(const QString& dir) {
    auto db = session::openOrCreateDataFile(dir);
    const store::Rows ids = db->query(QStringLiteral("SELECT ID FROM メール ORDER BY ID"));
    say("ready");
    for (const store::Row& id : ids) book::deleteAddress(*db, id[0].toInt());
    say("done");
    return 0;
}

int mergePairs(const QString& dir, int n) {
    auto db = session::openOrCreateDataFile(dir);
    say("ready");
    for (std::int64_t k = 0; k < n; ++k) {
        const std::vector<undo::MergeCandidate> c = undo::readCandidates(*db, {2 * k + 1, 2 * k + 2});
        undo::mergeAddresses(*db, c, undo::defaultChoice(c), QDateTime::currentDateTimeUtc());
    }
    say("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("backup")) return backup(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("import")) return import(args[2], args[3]);
    if (args.size() == 4 && args[1] == QStringLiteral("register")) return registerNew(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QStringLiteral("rename")) return renameThenRegister(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QStringLiteral("delete")) return deleteAll(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("merge")) return mergePairs(args[2], args[3].toInt());
    std::fputs(
        "usage: pellund_crash_driver backup DIR | import DIR FILE | register DIR N | rename DIR N | delete DIR | "
        "merge DIR N\n",
        stderr);
    return 64;
}
