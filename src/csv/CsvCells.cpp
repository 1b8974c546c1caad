/*
 * Splits CSV lines at commas and rewrites slashes and export paths, leaving its arguments
 * unchanged.
 */
#include "csv/CsvCells.h"

namespace csv {

QStringList splitCells(const QString& line) {
    // KeepEmptyParts holds every cell at its column: "a,,b" gives three cells.
    return line.split(u',', Qt::KeepEmptyParts);
}

QString slashesToCommas(const QString& s) {
    QString out = s;
    out.replace(u'/', u',');
    return out;
}

QString slashesToFullWidth(const QString& value) {
    QString out = value;
    out.replace(u'/', u'／');
    return out;
}

QString withCsvExtension(const QString& path) {
    return path.contains(QStringLiteral(".csv"), Qt::CaseSensitive) ? path : path + QStringLiteral(".csv");
}

}  // namespace csv
