#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace store {
class Database;
}

namespace transfer {

/// The encodings an export can be written in: CP932 as ever, or UTF-8 with a byte-order mark,
/// which holds every character and which spreadsheet programs open correctly.
enum class ExportEncoding { Cp932, Utf8WithBom };

struct ExportResult {
    /// False when the file could not be written; error then says why, and no file was changed.
    bool written = false;
    QString error;
    int lines = 0;
    /// Values (a name, an address, a reading, a folder set or a detail field) in which at least one
    /// character has no code in CP932 and was written as "?".
    int replacedValues = 0;
};

/// Writes the file at path from what fill gives it: fill appends each line to the buffer and calls
/// lineDone after it, and the buffer goes to the file whenever it holds about a megabyte. The file
/// takes the place of the old one only when it is whole.
using ExportFill = std::function<void(QByteArray& buffer, const std::function<void()>& lineDone)>;
ExportResult writeExportFile(const QString& path, const ExportFill& fill);

/// The folder cells of an export line: the folder set with its last character dropped and every "/"
/// turned into ",", so each folder path is a cell of its own; a path that holds a comma, a quote, CR
/// or LF is quoted (see quoteCell).
QString exportFolderCells(const QString& folderSet);

/// One export line without its line end: the name, address, reading and one cell per folder path,
/// joined by ","; an address in no folder (the blank marker) ends with an empty cell. Only a cell that
/// holds a comma, a quote, CR or LF is quoted, so the import reads back every value as it was stored.
QString exportLine(const QString& name, const QString& address, const QString& reading, const QString& folderSet);

/// What the export writes beyond its plain lines.
struct CsvExportOptions {
    /// A header line naming the columns.
    bool header = false;
    /// The detail record's nine fields after the folders.
    bool details = false;
    /// Either of them: the folders then stand in one cell, joined by " ::: ", so the columns after
    /// them line up, and the header line is written, so the import reads the file back by it. The
    /// detail fields never go without it: a reader would take the thirteen cells for a plain line
    /// whose folder cells run on into them.
    bool laidOut() const { return header || details; }
};

/// How many values an export with these options would write with "?" in CP932 (see
/// ExportResult::replacedValues): every value it writes is counted, the detail fields too.
/// Database failures throw store::Error.
int valuesCp932CannotHold(store::Database& db, const CsvExportOptions& options = {});

/// The header line of a laid-out export (without its line end): 名前, アドレス, ふりがな, グループ,
/// and with details 姓, 名, 携帯電話, 備考, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２.
QString exportHeader(const CsvExportOptions& options);

/// Writes every address to path (taken as it is) in the encoding given, with CR LF line ends and
/// no header, one exportLine per address; a UTF-8 file begins with a byte-order mark. With options
/// laid out, the header line comes first and each line holds the name, address, reading,
/// one cell of folders and, when asked, the detail fields of the address's record.
/// The file is written under a temporary name and renamed over path only when it is complete, so a
/// failed export leaves an existing file as it was. Database failures throw store::Error.
ExportResult exportAddresses(store::Database& db, const QString& path, ExportEncoding encoding = ExportEncoding::Cp932,
                             const CsvExportOptions& options = {});

}  // namespace transfer
