#include "transfer/CsvExport.h"

#include <QSaveFile>
#include <optional>

#include "book/Addresses.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvText.h"
#include "transfer/DetailLookup.h"

namespace transfer {
namespace {

// The encoded lines are handed to the file in pieces of about this size.
constexpr qsizetype kFlushBytes = 1 << 20;

// A line whose whole text has codes is written in one piece; otherwise each value is written on
// its own, so the values that lost characters can be counted.
int appendLine(Cp932Encoder& enc, const QString (&values)[4], const QString& line, QByteArray& out) {
    if (enc.tryAppend(line, out)) {
        out += "\r\n";
        return 0;
    }
    int replacedValues = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ',';
        if (enc.appendReplacing(values[i], out) > 0) ++replacedValues;
    }
    out += "\r\n";
    return replacedValues;
}

// The four parts of an export line, each as the line holds it.
struct LineValues {
    QString parts[4];
    QString line() const { return parts[0] + u',' + parts[1] + u',' + parts[2] + u',' + parts[3]; }
};

LineValues lineValues(const QString& name, const QString& address, const QString& reading, const QString& folderSet) {
    return {{quoteCell(name), quoteCell(address), quoteCell(reading), exportFolderCells(folderSet)}};
}

// UTF-8 holds every character, so a line is written as it is.
int appendUtf8Line(const QString& line, QByteArray& out) {
    out += line.toUtf8();
    out += "\r\n";
    return 0;
}

}  // namespace

int valuesCp932CannotHold(store::Database& db) {
    Cp932Encoder enc;
    QByteArray scratch;
    int count = 0;
    for (const store::Row& row : book::addressesForExport(db)) {
        const QString values[4] = {row[0].toText(), row[1].toText(), row[2].toText(),
                                   exportFolderCells(row[3].toText())};
        for (const QString& value : values) {
            scratch.clear();
            if (!enc.tryAppend(value, scratch)) ++count;
        }
    }
    return count;
}

QString exportFolderCells(const QString& folderSet) {
    QString paths = folderSet;
    paths.chop(1);  // the "/" that ends the last path, or the blank marker of an address in no folder
    if (!needsQuotes(paths)) return slashesToCommas(paths);
    return joinCells(paths.split(u'/'));
}

QString exportLine(const QString& name, const QString& address, const QString& reading, const QString& folderSet) {
    return lineValues(name, address, reading, folderSet).line();
}

ExportResult writeExportFile(const QString& path, const ExportFill& fill) {
    ExportResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    fill(buffer, [&] {
        ++result.lines;
        if (buffer.size() >= kFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    });
    file.write(buffer);
    if (!file.commit()) {
        result.error = file.errorString();
        result.lines = 0;
        return result;
    }
    result.written = true;
    return result;
}

QString exportHeader(const CsvExportOptions& options) {
    QStringList cells{QStringLiteral("名前"), QStringLiteral("アドレス"), QStringLiteral("ふりがな"),
                      QStringLiteral("グループ")};
    if (options.details)
        cells << QStringLiteral("姓") << QStringLiteral("名") << QStringLiteral("携帯電話") << QStringLiteral("備考")
              << QStringLiteral("郵便番号") << QStringLiteral("ＴＥＬ") << QStringLiteral("ＦＡＸ")
              << QStringLiteral("住所１") << QStringLiteral("住所２");
    return cells.join(u',');
}

namespace {

// The columns of book::recordsForCards in the order of the header's detail cells.
constexpr int kDetailColumns[] = {9, 10, 1, 11, 4, 2, 3, 5, 6};

// A laid-out line: the folder paths in one cell, the detail fields after them.
QStringList laidOutCells(const store::Row& row, const DetailLookup* details) {
    QString folders = row[4].toText();
    folders.chop(1);
    QStringList cells{row[1].toText(), row[2].toText(), row[3].toText(),
                      folders.isEmpty() ? QString() : folders.split(u'/').join(kValueSeparator)};
    if (!details) return cells;
    const store::Row* record = details->recordFor(row[0], row[5]);
    for (int column : kDetailColumns)
        cells.append(record ? store::fieldText((*record)[static_cast<size_t>(column)]) : QString());
    return cells;
}

// Each cell is written as one value, so a value that lost characters in CP932 is counted once.
int appendCells(Cp932Encoder& enc, bool utf8, const QStringList& cells, QByteArray& out) {
    const QString line = joinCells(cells);
    if (utf8) return appendUtf8Line(line, out);
    if (enc.tryAppend(line, out)) {
        out += "\r\n";
        return 0;
    }
    int replacedValues = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        if (enc.appendReplacing(quoteCell(cells[i]), out) > 0) ++replacedValues;
    }
    out += "\r\n";
    return replacedValues;
}

}  // namespace

ExportResult exportAddresses(store::Database& db, const QString& path, ExportEncoding encoding,
                             const CsvExportOptions& options) {
    Cp932Encoder enc;
    const bool utf8 = encoding == ExportEncoding::Utf8WithBom;
    int replacedValues = 0;
    ExportResult result;
    if (options.laidOut()) {
        const store::Rows rows = book::addressesForCards(db);
        const std::optional<DetailLookup> details =
            options.details ? std::optional<DetailLookup>(std::in_place, db) : std::nullopt;
        result = writeExportFile(path, [&](QByteArray& buffer, const std::function<void()>& lineDone) {
            if (utf8) buffer += "\xEF\xBB\xBF";
            if (options.header) appendCells(enc, utf8, exportHeader(options).split(u','), buffer);
            for (const store::Row& row : rows) {
                replacedValues += appendCells(enc, utf8, laidOutCells(row, details ? &*details : nullptr), buffer);
                lineDone();
            }
        });
        result.replacedValues = replacedValues;
        return result;
    }
    const store::Rows rows = book::addressesForExport(db);
    result = writeExportFile(path, [&](QByteArray& buffer, const std::function<void()>& lineDone) {
        if (utf8) buffer += "\xEF\xBB\xBF";
        for (const store::Row& row : rows) {
            const LineValues values = lineValues(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText());
            replacedValues +=
                utf8 ? appendUtf8Line(values.line(), buffer) : appendLine(enc, values.parts, values.line(), buffer);
            lineDone();
        }
    });
    result.replacedValues = replacedValues;
    return result;
}

}  // namespace transfer
