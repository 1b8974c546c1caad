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

// The columns of book::recordsForCards in the order of the header's detail cells.
constexpr int kDetailColumns[] = {9, 10, 1, 11, 4, 2, 3, 5, 6};

// The parts of a plain line, each as the line holds it: the name, address and reading cells and the
// folder cells, which stay one part so that a folder set that lost characters is counted once.
QStringList plainParts(const QString& name, const QString& address, const QString& reading, const QString& folderSet) {
    return {quoteCell(name), quoteCell(address), quoteCell(reading), exportFolderCells(folderSet)};
}

// A laid-out line's parts: one cell of folder paths, then the detail fields when asked.
QStringList laidOutParts(const store::Row& row, const DetailLookup* details) {
    QString folders = row[4].toText();
    folders.chop(1);
    QStringList cells{row[1].toText(), row[2].toText(), row[3].toText(),
                      folders.isEmpty() ? QString() : folders.split(u'/').join(kValueSeparator)};
    if (details) {
        const store::Row* record = details->recordFor(row[0], row[5]);
        for (int column : kDetailColumns)
            cells.append(record ? store::fieldText((*record)[static_cast<size_t>(column)]) : QString());
    }
    for (QString& cell : cells) cell = quoteCell(cell);
    return cells;
}

// Every line an export writes (but the header), read from the data file before the file is opened;
// the question about Shift_JIS and the export itself walk the same lines, so the count the user is
// told is the count of values that lose characters.
class ExportLines {
  public:
    ExportLines(store::Database& db, const CsvExportOptions& options) : laidOut_(options.laidOut()) {
        rows_ = laidOut_ ? book::addressesForCards(db) : book::addressesForExport(db);
        if (options.details) details_.emplace(db);
    }

    // Calls each with the parts of every line, in ID order.
    template <class Each>
    void forEach(Each each) const {
        for (const store::Row& row : rows_)
            each(laidOut_ ? laidOutParts(row, details_ ? &*details_ : nullptr)
                          : plainParts(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText()));
    }

  private:
    bool laidOut_;
    store::Rows rows_;
    std::optional<DetailLookup> details_;
};

// Appends one line and its CR LF. UTF-8 holds every character; in CP932 a line whose whole text has
// codes is written in one piece, otherwise each part on its own, so the parts that lost characters
// can be counted. Returns how many did.
int appendLine(Cp932Encoder& enc, bool utf8, const QStringList& parts, QByteArray& out) {
    const QString line = parts.join(u',');
    int replacedValues = 0;
    if (utf8) {
        out += line.toUtf8();
    } else if (!enc.tryAppend(line, out)) {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) out += ',';
            if (enc.appendReplacing(parts[i], out) > 0) ++replacedValues;
        }
    }
    out += "\r\n";
    return replacedValues;
}

}  // namespace

int valuesCp932CannotHold(store::Database& db, const CsvExportOptions& options) {
    Cp932Encoder enc;
    QByteArray scratch;
    int count = 0;
    ExportLines(db, options).forEach([&](const QStringList& parts) {
        for (const QString& part : parts) {
            scratch.clear();
            if (!enc.tryAppend(part, scratch)) ++count;
        }
    });
    return count;
}

QString exportFolderCells(const QString& folderSet) {
    QString paths = folderSet;
    paths.chop(1);  // the "/" that ends the last path, or the blank marker of an address in no folder
    if (!needsQuotes(paths)) return slashesToCommas(paths);
    return joinCells(paths.split(u'/'));
}

QString exportLine(const QString& name, const QString& address, const QString& reading, const QString& folderSet) {
    return plainParts(name, address, reading, folderSet).join(u',');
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

ExportResult exportAddresses(store::Database& db, const QString& path, ExportEncoding encoding,
                             const CsvExportOptions& options) {
    Cp932Encoder enc;
    const bool utf8 = encoding == ExportEncoding::Utf8WithBom;
    const ExportLines lines(db, options);
    int replacedValues = 0;
    ExportResult result = writeExportFile(path, [&](QByteArray& buffer, const std::function<void()>& lineDone) {
        if (utf8) buffer += "\xEF\xBB\xBF";
        if (options.laidOut()) appendLine(enc, utf8, exportHeader(options).split(u','), buffer);
        lines.forEach([&](const QStringList& parts) {
            replacedValues += appendLine(enc, utf8, parts, buffer);
            lineDone();
        });
    });
    result.replacedValues = replacedValues;
    return result;
}

}  // namespace transfer
