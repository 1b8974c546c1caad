#include "transfer/CsvImport.h"

#include <QFile>
#include <QSet>

#include "book/Addresses.h"
#include "book/Folders.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "transfer/CsvCells.h"

namespace transfer {
namespace {

// How many rows pass between two progress reports.
constexpr int kProgressStep = 1000;

QString fieldValue(const CellText& cell, int row, int column) {
    if (column < 0) return store::kBlank;
    return store::orBlank(cell(row, column));
}

// The folder list rows known to exist, so a path met on many lines is looked up in the
// database only once.
class FolderList {
  public:
    explicit FolderList(store::Database& db) : db_(db) {}

    /// Adds a folder list row for path unless one exists.
    void ensure(const QString& path) {
        if (known_.contains(path)) return;
        if (!book::folderRowExists(db_, path)) {  // the texts compare as the database compares them
            book::addFolderRow(db_, path);
            ++added_;
        }
        known_.insert(path);
    }
    int added() const { return added_; }

  private:
    store::Database& db_;
    QSet<QString> known_;
    int added_ = 0;
};

QString folderSetOf(const CellText& cell, int row, const ImportMapping& mapping, FolderList& folders) {
    QString set;
    for (int box = ImportMapping::kFirstGroup; box < ImportMapping::kBoxes; ++box) {
        const int column = mapping.column[static_cast<size_t>(box)];
        if (column < 0) continue;
        const QString value = cell(row, column);
        if (value.isEmpty()) continue;
        const QString path = slashesToFullWidth(value);
        folders.ensure(path);
        set += path + u'/';
    }
    return store::orBlank(set);
}

// What an import that was stopped reports; its transaction puts everything back on the way out.
ImportCounts stopped() {
    ImportCounts counts;
    counts.stopped = true;
    return counts;
}

}  // namespace

CsvFile csvFileOf(QByteArrayView bytes, EncodingChoice choice) {
    CsvFile file;
    CsvFacts facts;
    readLines(bytes, choice, facts, [&file](qint64, qint64, const QStringList& cells) { file.lines.push_back(cells); });
    file.encoding = facts.encoding;
    file.badLines = facts.badLines;
    file.firstBadLine = facts.firstBadLine;
    file.unclosedQuoteLine = facts.unclosedQuoteLine;
    file.columns = facts.columns;
    file.firstLineCells = static_cast<int>(facts.firstLine.size());
    return file;
}

CsvRead readCsvFile(const QString& path, EncodingChoice choice) {
    return readWholeFile(path, choice, csvFileOf);
}

CsvRead readWholeFile(const QString& path, EncodingChoice choice, RowsOfBytes rowsOf) {
    CsvRead read;
    FileBytes whole = readRegularFile(path);
    if (whole.error != CsvReadError::None) {
        read.error = whole.error;
        read.reason = whole.reason;
        return read;
    }
    read.file = rowsOf(whole.bytes, choice);
    if (read.file.lines.empty()) read.error = CsvReadError::Empty;
    return read;
}

QStringList mappingItems(const QStringList& firstLine, int columns) {
    QStringList items = firstLine;
    for (auto c = firstLine.size(); c < columns; ++c) items.append(QStringLiteral("（%1列目）").arg(c + 1));
    return items;
}

QStringList mappingItems(const CsvFile& file) {
    return mappingItems(file.lines.empty() ? QStringList() : file.lines.front(), file.columns);
}

bool mapsNameAddressOrReading(const ImportMapping& mapping) {
    return mapping.column[0] >= 0 || mapping.column[1] >= 0 || mapping.column[2] >= 0;
}

ImportCounts importAddresses(store::Database& db, const CellText& cell, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    store::Transaction tx(db);
    FolderList folders(db);
    ImportCounts counts;
    const int total = std::max(last - first + 1, 0);
    for (int r = first; r <= last; ++r) {
        const QString name = fieldValue(cell, r, mapping.column[0]);
        const QString address = fieldValue(cell, r, mapping.column[1]);
        const QString reading = fieldValue(cell, r, mapping.column[2]);
        const QString set = folderSetOf(cell, r, mapping, folders);
        book::insertAddress(db, {name, address, reading, set});
        ++counts.addresses;
        if (progress && counts.addresses % kProgressStep == 0 && !progress(counts.addresses, total)) return stopped();
    }
    if (progress && !progress(counts.addresses, total)) return stopped();
    tx.commit();
    counts.folders = folders.added();
    return counts;
}

ImportCounts importAddresses(store::Database& db, const models::RowSource& rows, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    int current = -1;
    QStringList cells;
    auto cell = [&](int r, int c) {
        if (r != current) {
            cells = rows.cells(r);
            current = r;
        }
        return cells.value(c);
    };
    return importAddresses(db, cell, first, last, mapping, progress);
}

}  // namespace transfer
