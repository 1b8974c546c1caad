#pragma once

#include <QString>
#include <QStringList>

namespace csv {

// A CSV line of this program is split at every "," and nothing else: no quoting, no escaping and
// no trimming, so double quotes and spaces stay in the cells.

/// The cells of one line, in order: the number of commas plus one. An empty line gives one empty cell.
QStringList splitCells(const QString& line);

/// The text with every "/" turned into "," (a folder set becomes the folder cells of an export line).
QString slashesToCommas(const QString& s);

/// The text with every "/" turned into the full-width "／", so an imported group cell is one folder path.
QString slashesToFullWidth(const QString& value);

/// The path the export writes to: ".csv" is appended unless the text ".csv" already stands anywhere
/// in the whole path. The test is case-sensitive, so "A.CSV" becomes "A.CSV.csv".
QString withCsvExtension(const QString& path);

}  // namespace csv
