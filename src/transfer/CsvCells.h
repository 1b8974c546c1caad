#pragma once

#include <QString>
#include <QStringList>

namespace transfer {

// The cells of one CSV line. A cell that begins with a double quote is quoted: it runs to the next
// lone quote, a doubled quote inside it is one quote, and commas and line breaks inside it are
// text. Any text between the closing quote and the next comma is kept after the quoted text. A
// cell that does not begin with a quote is everything up to the next comma, quotes and spaces
// included, so files written without quoting read as they always have. Nothing is trimmed.

/// The cells of one line, in order; an empty line gives one empty cell. A line whose quoted cell is
/// never closed is read as a plain line (see splitPlainCells).
QStringList splitCells(QStringView line);

/// The cells of a line split at every comma and nothing else: the number of commas plus one.
QStringList splitPlainCells(QStringView line);

/// Whether a value holds a comma, a quote, CR or LF, and so must be quoted to stay one cell.
bool needsQuotes(QStringView value);

/// The cell as a CSV line holds it: quoted, with its quotes doubled, only when it holds a comma, a
/// quote, CR or LF; otherwise unchanged.
QString quoteCell(const QString& value);

/// The values as one CSV line (without its line end): each quoted as quoteCell does, joined by ",".
/// splitCells gives the same values back.
QString joinCells(const QStringList& values);

/// The text with every "/" turned into "," (a folder set becomes the folder cells of an export line).
QString slashesToCommas(const QString& s);

/// The text with every "/" turned into the full-width "／", so an imported group cell is one folder path.
QString slashesToFullWidth(const QString& value);

/// The path the export writes to: ".csv" is appended unless the text ".csv" already stands anywhere
/// in the whole path. The test is case-sensitive, so "A.CSV" becomes "A.CSV.csv".
QString withCsvExtension(const QString& path);

}  // namespace transfer
