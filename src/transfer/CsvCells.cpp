#include "transfer/CsvCells.h"

namespace transfer {
namespace {

// The end of the cell that starts at i: the next comma, or the end of the line.
qsizetype cellEnd(QStringView line, qsizetype i) {
    const qsizetype comma = line.indexOf(u',', i);
    return comma < 0 ? line.size() : comma;
}

// Reads the quoted cell whose opening quote stands at i into cell, and returns where the cell ends
// (at a comma or the end of the line); -1 when no closing quote follows.
qsizetype readQuoted(QStringView line, qsizetype i, QString& cell) {
    ++i;
    for (;;) {
        const qsizetype quote = line.indexOf(u'"', i);
        if (quote < 0) return -1;
        cell += line.sliced(i, quote - i);
        if (quote + 1 < line.size() && line[quote + 1] == u'"') {
            cell += u'"';
            i = quote + 2;
            continue;
        }
        const qsizetype end = cellEnd(line, quote + 1);
        cell += line.sliced(quote + 1, end - quote - 1);
        return end;
    }
}

}  // namespace

bool needsQuotes(QStringView value) {
    for (QChar c : value)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') return true;
    return false;
}

QStringList splitCells(QStringView line) {
    if (!line.contains(u'"')) return splitPlainCells(line);
    QStringList cells;
    qsizetype i = 0;
    for (;;) {
        qsizetype end;
        if (i < line.size() && line[i] == u'"') {
            QString cell;
            end = readQuoted(line, i, cell);
            if (end < 0) return splitPlainCells(line);
            cells.append(cell);
        } else {
            end = cellEnd(line, i);
            cells.append(line.sliced(i, end - i).toString());
        }
        if (end == line.size()) return cells;
        i = end + 1;
    }
}

QStringList splitPlainCells(QStringView line) {
    QStringList cells;
    cells.reserve(line.count(u',') + 1);  // one allocation for the list, not one for each doubling
    for (qsizetype i = 0;;) {
        const qsizetype end = cellEnd(line, i);
        cells.append(line.sliced(i, end - i).toString());
        if (end == line.size()) return cells;
        i = end + 1;
    }
}

QString quoteCell(const QString& value) {
    if (!needsQuotes(value)) return value;
    QString out = value;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString joinCells(const QStringList& values) {
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) line += u',';
        line += quoteCell(values[i]);
    }
    return line;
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

}  // namespace transfer
