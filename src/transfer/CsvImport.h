#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "book/DetailRecords.h"
#include "models/RowSource.h"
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
    /// Detected in a file of ASCII bytes only.
    bool asciiOnly = false;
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
    /// For a reader that keeps its rows packed (the vCard reader): the rows, in place of
    /// file.lines (which then holds none), and what guessMapping needs to know of them.
    std::unique_ptr<models::RowSource> rows;
    CsvFacts facts;
};

/// What a read that failed gives: why, and no rows.
CsvRead failedRead(CsvReadError error, const QString& reason = {});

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

/// Where the detail record (the 名簿 row) of an imported line comes from, field by field in the
/// order of book::DetailFields (姓, 名, 携帯電話, 備考, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２).
struct DetailMapping {
    /// For each field, alternative groups of columns: the field takes the cells of the first group
    /// that has any text, joined by a space (Outlook's home address before its business address;
    /// Google's region, city and street as one line).
    std::array<std::vector<std::vector<int>>, book::kDetailCount> columns;
    /// Numbers whose kind a column beside them names (Google's "Phone 1 - Type" and "- Value"):
    /// the kind's column and the number's. A kind naming a mobile goes to 携帯電話, one naming a fax
    /// to ＦＡＸ, every other to ＴＥＬ.
    std::vector<std::pair<int, int>> typedPhones;
    /// Whether any column feeds a field.
    bool any() const;
};

/// Which file column each of the thirteen mapping boxes picked, -1 for none: 0 name, 1 address,
/// 2 reading, 3 to 12 the groups 1 to 10; and what the import does beyond the boxes.
struct ImportMapping {
    static constexpr int kBoxes = 13;
    static constexpr int kFirstGroup = 3;
    static constexpr int kMostFolders = 10;
    std::array<int, kBoxes> column;
    ImportMapping() { column.fill(-1); }
    /// Further columns of e-mail addresses of the same person (Outlook's "E-mail 2 Address").
    std::vector<int> moreAddresses;
    /// Further columns of folders, past the ten boxes (our own export of an address with more).
    std::vector<int> moreGroups;
    DetailMapping detail;
    /// Whether the detail fields are written at all.
    bool fillDetails = true;
    /// Whether a line without an e-mail address still becomes an address (with an empty one).
    bool keepLinesWithoutAddress = false;
    /// Whether an address the book holds already, under the same name, is left out.
    bool skipKnown = true;
    /// Whether Google's system groups ("* myContacts", "* starred") become folders too.
    bool systemGroupsAsFolders = false;
    /// Whether a group cell is split at ";" as well as at " ::: " (Outlook's Categories).
    bool groupsSplitAtSemicolon = false;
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
    int detailRecords = 0;
    /// Lines left out: without an e-mail address, with addresses the book holds already, and with
    /// an address that holds bytes the encoding could not read.
    int withoutAddress = 0;
    int known = 0;
    int unreadable = 0;
    /// The folders past the tenth of an address, which it was not filed in; each named once, in
    /// the order met, and how many addresses lost one.
    QStringList foldersBeyondTen;
    int addressesBeyondTen = 0;
    /// The progress callback stopped the import; nothing was written.
    bool stopped = false;
};

/// What the import did, as the user is told: 「N件のアドレスを取り込みました。」 and a line for each
/// kind of line left out and for the folders past the tenth.
QString importSummary(const ImportCounts& counts);

/// Adds the addresses of the rows first..last (both included), a folder list row for each group
/// path that no row lists yet, and a detail record for each row whose detail columns hold text,
/// all in one transaction: a failure leaves the database as it was and throws store::Error. A
/// folder added for one row is found for the next.
/// A row gives one address for each e-mail address its address cell (split at " ::: ") and its
/// further address columns hold, in that order, all with the same name, reading, folders and
/// detail record; a row without one gives none unless keepLinesWithoutAddress. Group cells are
/// split at " ::: " (and ";" when asked) into one folder each; a row without a name takes it from
/// its detail fields 姓 and 名 (family first, with a space); Google's system groups are left
/// out unless asked for, and an address is filed in at most ten folders.
ImportCounts importAddresses(store::Database& db, const CellText& cell, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress = {});
/// The same for rows of a source, each read once, in order.
ImportCounts importAddresses(store::Database& db, const models::RowSource& rows, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress = {});

}  // namespace transfer
