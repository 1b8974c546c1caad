#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "transfer/CsvRows.h"
#include "transfer/CsvText.h"

namespace store {
class Database;
}

namespace transfer {

/// A CSV file read for the preview: the cells of every line.
struct CsvFile {
    std::vector<QStringList> lines;
    /// Cells of the first line, and of the widest line.
    int firstLineCells = 0;
    int columns = 0;
    TextEncoding encoding = TextEncoding::Cp932;
    /// Lines holding bytes that could not be decoded, and the number (from 1) of the first of them.
    int badLines = 0;
    int firstBadLine = 0;
    /// The file line (from 1) on which a quoted field opens that the file never closes; the lines
    /// from there on were read without quoting. 0 when every quoted field is closed.
    int unclosedQuoteLine = 0;
};

struct CsvRead {
    CsvReadError error = CsvReadError::None;
    /// Why the file could not be opened or read.
    QString reason;
    CsvFile file;
};

/// Reads and splits a whole file (see decodeLines, splitLines and splitCells) in the encoding chosen,
/// or the one detected. A file without any line is Empty.
CsvRead readCsvFile(const QString& path, EncodingChoice choice = EncodingChoice::Auto);
/// Reads a whole file and makes its rows with rowsOf (the CSV reader, or another format's); a file
/// without any row is Empty.
using RowsOfBytes = CsvFile (*)(QByteArrayView bytes, EncodingChoice choice);
CsvRead readWholeFile(const QString& path, EncodingChoice choice, RowsOfBytes rowsOf);
/// The same for the file's bytes.
CsvFile csvFileOf(QByteArrayView bytes, EncodingChoice choice = EncodingChoice::Auto);

/// The items of every mapping box: the first line's cells, then one item per column that only
/// longer lines reach, so that every column of the preview can be picked.
QStringList mappingItems(const QStringList& firstLine, int columns);
QStringList mappingItems(const CsvFile& file);

/// Which file column each of the thirteen mapping boxes picked, -1 for none: 0 name, 1 address,
/// 2 reading, 3 to 12 the groups 0 to 9.
struct ImportMapping {
    static constexpr int kBoxes = 13;
    static constexpr int kFirstGroup = 3;
    std::array<int, kBoxes> column;
    ImportMapping() { column.fill(-1); }
};

/// An import needs at least one of name, address and reading mapped; groups alone do not count.
bool mapsNameAddressOrReading(const ImportMapping& mapping);

/// The text of a preview cell; the empty text for a cell a line does not reach.
using CellText = std::function<QString(int row, int column)>;
/// Told how many of the rows are done, now and then during a long import and once more before it
/// is committed; returning false stops the import, and the database is left as it was.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportCounts {
    int addresses = 0;
    int folders = 0;
    /// The progress callback stopped the import; nothing was written.
    bool stopped = false;
};

/// Adds one address for each of the rows first..last (both included) and a folder list row for
/// each group path that no row lists yet, all in one transaction: a failure leaves the database as
/// it was and throws store::Error. A folder added for one row is found for the next.
ImportCounts importAddresses(store::Database& db, const CellText& cell, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress = {});
/// The same for rows of a source, each read once, in order.
ImportCounts importAddresses(store::Database& db, const models::RowSource& rows, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress = {});

}  // namespace transfer
