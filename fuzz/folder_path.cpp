// Folder paths and folder sets of arbitrary text. The input is read as UTF-8 lines: the first is a
// folder set, every line also stands for a path and for an imported group cell.
#include "FuzzCheck.h"
#include "store/Blank.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvExport.h"
#include "tree/FolderPath.h"

namespace {

constexpr qsizetype kMostProbes = 200;

void checkPathsplit(const QString& path) {
    const QStringList parts = tree::splitFolderPath(path);
    FUZZ_CHECK(parts.join(u'\\') == path);
    FUZZ_CHECK(parts.size() == path.count(u'\\') + 1);
}

// The paths of a set joined by "/" give the set back, with or without its closing "/"; and a
// folder (a text without "/") is in the set exactly when it is one of its paths that has its "/".
void checkFolderSet(const QString& set, const QStringList& probes) {
    const QStringList paths = tree::folderSetPaths(set);
    QStringList closed = paths;
    if (set == store::kBlank) {
        FUZZ_CHECK(paths.isEmpty());
    } else {
        const QString joined = paths.join(u'/');
        FUZZ_CHECK(set == joined || set == joined + u'/');
        if (!set.endsWith(u'/') && !closed.isEmpty()) closed.removeLast();
    }
    // Each test reads the whole set, so a long input tries only some of its texts.
    const QStringList tried = (probes + paths).mid(0, kMostProbes);
    for (const QString& p : tried) {
        if (p.contains(u'/')) continue;
        FUZZ_CHECK(tree::inFolderSet(set, p) == closed.contains(p));
    }
}

// The set an import writes for its group cells lists exactly those cells as paths, each of them
// finds the address, and the export gives them back as its folder cells.
void checkImportedSet(const QStringList& cells) {
    QStringList paths;
    QString set;
    for (const QString& cell : cells) {
        if (cell.isEmpty()) continue;
        paths.append(transfer::slashesToFullWidth(cell));
        set += paths.last() + u'/';
    }
    if (paths.isEmpty()) return;
    FUZZ_CHECK(tree::folderSetPaths(set) == paths);
    for (const QString& p : paths) FUZZ_CHECK(tree::inFolderSet(set, p));
    FUZZ_CHECK(transfer::splitCells(transfer::exportFolderCells(set)) == paths);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = fuzz::textOf(data, size).split(u'\n');
    for (const QString& line : lines) checkPathsplit(line);
    QStringList probes = lines.mid(1);
    for (const QString& line : lines) probes += tree::splitFolderPath(line);
    checkFolderSet(lines.front(), probes);
    checkImportedSet(lines);
    return 0;
}
