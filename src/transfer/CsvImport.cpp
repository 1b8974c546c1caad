#include "transfer/CsvImport.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <thread>

#include "book/Addresses.h"
#include "book/DetailRecords.h"
#include "book/Folders.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "transfer/CsvCells.h"
#include "transfer/MadeAhead.h"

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

// The values of a cell that may hold several, split at " ::: " (whose spaces belong to the
// separator, so a value keeps its own) and, when asked, at ";" (Outlook's "A; B", trimmed); the
// empty ones are left out.
QStringList valuesOf(const QString& cell, bool atSemicolon = false) {
    QStringList out;
    for (const QString& part : cell.split(kValueSeparator)) {
        if (!atSemicolon) {
            if (!part.isEmpty()) out.append(part);
            continue;
        }
        for (const QString& piece : part.split(u';'))
            if (const QString value = piece.trimmed(); !value.isEmpty()) out.append(value);
    }
    return out;
}

// Google's own groups, which every contact of a kind is in ("* myContacts", "* starred").
bool isSystemGroup(const QString& value) {
    return value.startsWith(QStringLiteral("* "));
}

// The columns a row's e-mail addresses are read from, in order, and those of its folder paths:
// the group boxes in order, then the further group columns.
std::vector<int> addressColumnsOf(const ImportMapping& mapping) {
    std::vector<int> columns{mapping.column[1]};
    columns.insert(columns.end(), mapping.moreAddresses.begin(), mapping.moreAddresses.end());
    return columns;
}

std::vector<int> folderColumnsOf(const ImportMapping& mapping) {
    std::vector<int> columns;
    for (int box = ImportMapping::kFirstGroup; box < ImportMapping::kBoxes; ++box)
        columns.push_back(mapping.column[static_cast<size_t>(box)]);
    columns.insert(columns.end(), mapping.moreGroups.begin(), mapping.moreGroups.end());
    return columns;
}

// Every e-mail address of the row, in file order, each once.
QStringList addressesOf(const CellText& cell, int row, const std::vector<int>& columns) {
    QStringList out;
    for (int column : columns) {
        if (column < 0) continue;
        const QString value = cell(row, column);
        // A single address is taken as the cell holds it; one of only spaces is none.
        QStringList addresses;
        if (!value.contains(kValueSeparator))
            addresses.append(value);
        else
            for (const QString& address : valuesOf(value)) addresses.append(address.trimmed());
        for (const QString& address : addresses)
            if (!address.trimmed().isEmpty() && !out.contains(address)) out.append(address);
    }
    return out;
}

// The folder paths of a row, read from columns (folderColumnsOf). A cell without separators is
// taken whole, untrimmed, as it always was ("A/B" is one folder A／B).
QStringList folderPathsOf(const CellText& cell, int row, const std::vector<int>& columns,
                          const ImportMapping& mapping) {
    QStringList paths;
    for (int column : columns) {
        if (column < 0) continue;
        const QString value = cell(row, column);
        if (value.isEmpty()) continue;
        const bool several =
            value.contains(kValueSeparator) || (mapping.groupsSplitAtSemicolon && value.contains(u';'));
        const QStringList groups = several ? valuesOf(value, mapping.groupsSplitAtSemicolon) : QStringList{value};
        for (const QString& group : groups)
            if (mapping.systemGroupsAsFolders || !isSystemGroup(group)) paths.append(slashesToFullWidth(group));
    }
    return paths;
}

QString folderSetOf(const QStringList& paths, FolderList& folders) {
    QString set;
    for (const QString& path : paths) {
        folders.ensure(path);
        set += path + u'/';
    }
    return store::orBlank(set);
}

enum class PhoneKind { Mobile, Voice, Fax };

PhoneKind phoneKindOf(const QString& type) {
    const QString t = type.toCaseFolded();
    if (t.contains(QStringLiteral("fax")) || t.contains(QStringLiteral("ファクス")) ||
        t.contains(QStringLiteral("ファックス")))
        return PhoneKind::Fax;
    if (t.contains(QStringLiteral("mobile")) || t.contains(QStringLiteral("cell")) ||
        t.contains(QStringLiteral("携帯")))
        return PhoneKind::Mobile;
    return PhoneKind::Voice;
}

void appendValue(QString& field, const QString& value, const QString& separator) {
    if (value.isEmpty()) return;
    field = field.isEmpty() ? value : field + separator + value;
}

// The detail fields of a row; all empty when its detail columns hold nothing.
book::DetailFields detailsOf(const CellText& cell, int row, const DetailMapping& detail) {
    book::DetailFields fields;
    for (int f = 0; f < book::kDetailCount; ++f) {
        for (const std::vector<int>& group : detail.columns[static_cast<size_t>(f)]) {
            QString value;
            for (int column : group) {
                // A cell of one value (or none) is that value; only one of several is split.
                const QString text = cell(row, column);
                appendValue(value, text.contains(kValueSeparator) ? valuesOf(text).join(u' ') : text,
                            QStringLiteral(" "));
            }
            if (value.isEmpty()) continue;
            fields[static_cast<size_t>(f)] = value;
            break;
        }
    }
    constexpr size_t kMobile = 2, kVoice = 5, kFax = 6;
    for (const auto& [typeColumn, valueColumn] : detail.typedPhones) {
        const size_t field = std::array{kMobile, kVoice, kFax}[static_cast<size_t>(phoneKindOf(cell(row, typeColumn)))];
        for (const QString& number : valuesOf(cell(row, valueColumn)))
            appendValue(fields[field], number, QStringLiteral(" / "));
    }
    return fields;
}

bool anyText(const book::DetailFields& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const QString& f) { return !f.isEmpty(); });
}

// A line without a name takes it from its family and given names, joined by a space as N's are.
QString nameOf(const QString& name, const book::DetailFields& fields) {
    if (name != store::kBlank) return name;
    QStringList parts;
    for (const QString& part : {fields[0], fields[1]})
        if (!part.isEmpty()) parts.append(part);
    return store::orBlank(parts.join(u' '));
}

// How the book's addresses are told apart from new ones: the address and the name, compared
// without case, width and the spaces around them, as the duplicate view folds them.
// Characters that NFKC and case folding leave as they are and that never join the one before them:
// kana of full width without the sound marks that combine, and the common kanji. Names are mostly
// made of them and of ASCII.
bool foldsAsItIs(char16_t u) {
    return (u >= u'\u3041' && u <= u'\u3093') || (u >= u'\u30A1' && u <= u'\u30F6') || u == u'\u30FC' ||
           (u >= u'\u4E00' && u <= u'\u9FFF');
}

// NFKC and case folding change nothing in ASCII but the capitals, and nothing in the characters
// above, so a text of those (most names and addresses) is folded in one pass, its spaces taken as
// simplified() takes them (ASCII's are tab to CR and space).
void appendFolded(QString& out, const QString& s) {
    if (!std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80 || foldsAsItIs(c.unicode()); })) {
        out += s.normalized(QString::NormalizationForm_KC).toCaseFolded().simplified();
        return;
    }
    bool text = false, space = false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u' ' || (u >= u'\t' && u <= u'\r')) {
            space = text;
            continue;
        }
        if (space) out += u' ';
        space = false;
        text = true;
        out += u >= u'A' && u <= u'Z' ? QChar(u - u'A' + u'a') : c;
    }
}

QString foldedKey(const QString& name, const QString& address) {
    QString key;
    key.reserve(name.size() + address.size() + 1);
    appendFolded(key, name);
    key += u'\x1f';
    appendFolded(key, address);
    return key;
}

QSet<QString> knownKeys(store::Database& db) {
    QSet<QString> keys;
    book::forEachAddress(db, [&keys](const store::Cursor& c) { keys.insert(foldedKey(c.text(1), c.text(2))); });
    return keys;
}

// Notes the folders past the tenth, which the address is not filed in.
QStringList keepTen(const QStringList& paths, ImportCounts& counts) {
    if (paths.size() <= ImportMapping::kMostFolders) return paths;
    ++counts.addressesBeyondTen;
    for (const QString& dropped : paths.sliced(ImportMapping::kMostFolders))
        if (!counts.foldersBeyondTen.contains(dropped)) counts.foldersBeyondTen.append(dropped);
    return paths.first(ImportMapping::kMostFolders);
}

// The addresses of the lines read but not yet written, and the detail record of each line. They
// are written many rows at a time, and each line's record after them; the file then holds what
// writing line by line gave: the same IDs, and each address linked to its line's record.
class PendingRows {
  public:
    // Rows gathered before they are written.
    static constexpr size_t kRows = 1024;

    PendingRows(store::Database& db, bool details) : db_(db), details_(details) {}

    void add(const QStringList& addresses, const QString& name, const QString& reading, const QString& folderSet,
             book::DetailFields fields) {
        if (details_ && anyText(fields))
            lines_.push_back({{std::move(fields), store::fieldText(reading), {}, {}}, rows_.size(), addresses.size()});
        for (const QString& address : addresses) rows_.push_back({name, store::orBlank(address), reading, folderSet});
        if (rows_.size() >= kRows) write();
    }

    /// Writes what was gathered.
    void write() {
        if (rows_.empty()) return;
        if (lines_.empty()) {
            book::insertAddresses(db_, rows_);
        } else {
            writeLinked();
        }
        rows_.clear();
        lines_.clear();
    }
    /// The detail records written.
    int records() const { return records_; }

  private:
    struct Line {
        book::ImportedRecord record;
        size_t firstRow;
        qsizetype count;
    };

    // The records get the IDs after the highest one by one, so each address is written with its
    // link at once; were the IDs to come out otherwise, the links are set afresh.
    void writeLinked() {
        const std::int64_t nextRecord = book::nextRecordId(db_);
        std::vector<QString> links(rows_.size());
        for (size_t l = 0; l < lines_.size(); ++l)
            for (qsizetype i = 0; i < lines_[l].count; ++i)
                links[lines_[l].firstRow + static_cast<size_t>(i)] =
                    QString::number(nextRecord + static_cast<std::int64_t>(l));
        const std::int64_t firstAddress = book::insertAddresses(db_, rows_, links);
        std::vector<book::ImportedRecord> records;
        records.reserve(lines_.size());
        for (Line& line : lines_) {
            const std::int64_t first = firstAddress + static_cast<std::int64_t>(line.firstRow);
            line.record.mailId = QString::number(first);
            if (line.count > 1) line.record.mobileMailId = QString::number(first + 1);
            records.push_back(std::move(line.record));
        }
        const std::int64_t firstRecord = book::insertImportedRecords(db_, records);
        records_ += static_cast<int>(records.size());
        if (firstRecord == nextRecord) return;
        for (size_t l = 0; l < lines_.size(); ++l)
            for (qsizetype i = 0; i < lines_[l].count; ++i)
                book::setAddressLink(db_,
                                     QString::number(firstAddress + static_cast<std::int64_t>(lines_[l].firstRow) + i),
                                     QString::number(firstRecord + static_cast<std::int64_t>(l)));
    }

    store::Database& db_;
    bool details_;
    std::vector<book::AddressFields> rows_;
    std::vector<Line> lines_;
    int records_ = 0;
};

// The columns an import reads its lines from.
struct LineColumns {
    explicit LineColumns(const ImportMapping& mapping)
        : addresses(addressColumnsOf(mapping)), folders(folderColumnsOf(mapping)) {}
    std::vector<int> addresses;
    std::vector<int> folders;
};

// What a line gives, read and folded without the book or the lines before it, so lines can be
// made ready on other threads: the book and the lines before decide only which are kept.
struct ReadLine {
    bool unreadable = false;
    QStringList addresses;
    // The folded form of each address, for the test against the known ones (skipKnown only).
    QStringList keys;
    QString name;
    QString reading;
    QStringList folderPaths;
    book::DetailFields fields;
};

ReadLine readLine(const CellText& cell, int r, const ImportMapping& mapping, const LineColumns& columns) {
    ReadLine line;
    line.addresses = addressesOf(cell, r, columns.addresses);
    if (std::any_of(line.addresses.begin(), line.addresses.end(),
                    [](const QString& a) { return a.contains(u'\uFFFD'); })) {
        line.unreadable = true;
        return line;
    }
    if (mapping.detail.any()) line.fields = detailsOf(cell, r, mapping.detail);
    line.name = nameOf(fieldValue(cell, r, mapping.column[0]), line.fields);
    if (mapping.skipKnown)
        for (const QString& a : line.addresses) line.keys.append(foldedKey(line.name, a));
    line.reading = fieldValue(cell, r, mapping.column[2]);
    line.folderPaths = folderPathsOf(cell, r, columns.folders, mapping);
    return line;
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
    file.asciiOnly = facts.asciiOnly;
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

bool DetailMapping::any() const {
    return !typedPhones.empty() ||
           std::any_of(columns.begin(), columns.end(), [](const auto& groups) { return !groups.empty(); });
}

namespace {

// Writes the lines first..last that lineAt(r) gives, in order; see importAddresses.
ImportCounts importReadLines(store::Database& db, const std::function<ReadLine&(int)>& lineAt, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    store::Transaction tx(db);
    FolderList folders(db);
    ImportCounts counts;
    QSet<QString> known = mapping.skipKnown ? knownKeys(db) : QSet<QString>();
    if (mapping.skipKnown) known.reserve(known.size() + std::max(last - first + 1, 0));
    const bool details = mapping.fillDetails && mapping.detail.any();
    PendingRows pending(db, details);
    const int total = std::max(last - first + 1, 0);
    int done = 0;
    for (int r = first; r <= last; ++r, ++done) {
        if (progress && done > 0 && done % kProgressStep == 0 && !progress(done, total)) return stopped();
        ReadLine& line = lineAt(r);
        if (line.unreadable) {
            ++counts.unreadable;
            continue;
        }
        QStringList& addresses = line.addresses;
        if (mapping.skipKnown) {
            const bool any = !addresses.isEmpty();
            for (qsizetype i = addresses.size() - 1; i >= 0; --i)
                if (known.contains(line.keys[i])) {
                    ++counts.known;
                    addresses.removeAt(i);
                    line.keys.removeAt(i);
                }
            if (any && addresses.isEmpty()) continue;  // every address is known
        }
        if (addresses.isEmpty()) {
            if (!mapping.keepLinesWithoutAddress) {
                ++counts.withoutAddress;
                continue;
            }
            addresses.append(QString());
        }
        const QString set = folderSetOf(keepTen(line.folderPaths, counts), folders);
        if (mapping.skipKnown)
            for (qsizetype i = 0; i < addresses.size(); ++i)
                known.insert(i < line.keys.size() ? line.keys[i] : foldedKey(line.name, addresses[i]));
        counts.addresses += static_cast<int>(addresses.size());
        pending.add(addresses, line.name, line.reading, set, std::move(line.fields));
    }
    pending.write();
    counts.detailRecords = pending.records();
    if (progress && !progress(done, total)) return stopped();
    tx.commit();
    counts.folders = folders.added();
    return counts;
}

// Below this many lines, an import reads its lines on its own thread.
constexpr int kLinesReadAhead = 4096;

// Threads that read lines ahead of the import: what is left beside the import's own thread, up to
// as many as keep ahead of the writing.
size_t readAheadThreads(int lines) {
    constexpr unsigned kMost = 6;
    const unsigned cores = std::thread::hardware_concurrency();
    if (lines < kLinesReadAhead || cores < 3) return 0;
    return std::min(cores - 1, kMost);
}

}  // namespace

ImportCounts importAddresses(store::Database& db, const CellText& cell, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    const LineColumns columns(mapping);
    ReadLine current;
    return importReadLines(
        db,
        [&](int r) -> ReadLine& {
            current = readLine(cell, r, mapping, columns);
            return current;
        },
        first, last, mapping, progress);
}

QString importSummary(const ImportCounts& counts) {
    // Past this many, the folders left out are counted rather than named.
    constexpr int kNamedFolders = 20;
    QStringList lines{QStringLiteral("%1件のアドレスを取り込みました。").arg(counts.addresses)};
    if (counts.detailRecords > 0) lines.append(QStringLiteral("詳細情報を%1件作りました。").arg(counts.detailRecords));
    if (counts.folders > 0) lines.append(QStringLiteral("新しいフォルダを%1件作りました。").arg(counts.folders));
    if (counts.known > 0)
        lines.append(QStringLiteral("すでにあるアドレス%1件は取り込みませんでした。").arg(counts.known));
    if (counts.withoutAddress > 0)
        lines.append(QStringLiteral("メールアドレスのない行%1件は取り込みませんでした。").arg(counts.withoutAddress));
    if (counts.unreadable > 0)
        lines.append(
            QStringLiteral("読み取れない文字を含むアドレスの行%1件は取り込みませんでした。").arg(counts.unreadable));
    if (!counts.foldersBeyondTen.isEmpty()) {
        QStringList named = counts.foldersBeyondTen.mid(0, kNamedFolders);
        if (counts.foldersBeyondTen.size() > kNamedFolders)
            named.append(QStringLiteral("ほか%1件").arg(counts.foldersBeyondTen.size() - kNamedFolders));
        lines.append(
            QStringLiteral("フォルダは1件のアドレスに10までのため、%1件のアドレスを次のフォルダに入れていません："
                           "%2")
                .arg(counts.addressesBeyondTen)
                .arg(named.join(QStringLiteral("、"))));
    }
    return lines.join(u'\n');
}

ImportCounts importAddresses(store::Database& db, const models::RowSource& rows, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    const size_t threads = readAheadThreads(last - first + 1);
    std::vector<std::unique_ptr<models::RowReader>> readers;
    for (size_t t = 0; t < threads; ++t)
        if (auto reader = rows.readerForAnotherThread()) readers.push_back(std::move(reader));
    if (readers.empty()) {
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
    const LineColumns columns(mapping);
    std::vector<MadeAhead<ReadLine>::Maker> makers;
    for (std::unique_ptr<models::RowReader>& reader : readers)
        makers.push_back([&mapping, &columns, reader = reader.get()](int r) {
            const QStringList cells = reader->cells(r);
            return readLine([&cells](int, int c) { return cells.value(c); }, r, mapping, columns);
        });
    MadeAhead<ReadLine> lines(first, last, std::move(makers));
    return importReadLines(
        db, [&lines](int r) -> ReadLine& { return lines.take(r); }, first, last, mapping, progress);
}

}  // namespace transfer
