#include "transfer/CsvImport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "book/Addresses.h"
#include "book/DetailRecords.h"
#include "book/Folders.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/TextRules.h"
#include "store/Transaction.h"
#include "transfer/CsvCells.h"
#include "transfer/KnownKeys.h"
#include "transfer/MadeAhead.h"

namespace transfer {
namespace {

// How many rows pass between two progress reports.
constexpr int kProgressStep = 1000;

QString fieldValue(const CellText& cell, int row, int column) {
    if (column < 0) return store::kBlank;
    return store::orBlank(cell(row, column));
}

// The folder paths the lines of an import name, each noted the first time it is met, so that its
// folder list row is looked for in the database only once.
class FolderPaths {
  public:
    /// Notes path unless it was met before.
    void meet(const QString& path) {
        if (met_.contains(path)) return;
        met_.insert(path);
        new_.append(path);
    }
    /// The paths met for the first time since the last call.
    QStringList takeNew() { return std::exchange(new_, {}); }

  private:
    QSet<QString> met_;
    QStringList new_;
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

// The folder set of the paths: each followed by "/".
QString folderSetOf(const QStringList& paths) {
    QString set;
    for (const QString& path : paths) set += path + u'/';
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

void addBookKeys(store::Database& db, KnownKeys& known) {
    book::forEachAddress(db, [&known](const store::Cursor& c) {
        QString key = foldedKey(c.text(1), c.text(2));
        known.insert(key, known.hashOf(key));
    });
}

// Adds a key the lines gave, once; hash is made here when the line came without one.
void addKey(KnownKeys& known, QStringView key, std::optional<std::uint64_t> hash) {
    known.insert(key, hash ? *hash : known.hashOf(key));
}

// The folders an address is filed in: the first ten of its paths.
QStringList firstTen(const QStringList& paths) {
    return paths.size() <= ImportMapping::kMostFolders ? paths : paths.first(ImportMapping::kMostFolders);
}

// Notes the folders past the tenth, which the address is not filed in.
void countBeyondTen(const QStringList& paths, ImportCounts& counts) {
    if (paths.size() <= ImportMapping::kMostFolders) return;
    ++counts.addressesBeyondTen;
    for (const QString& dropped : paths.sliced(ImportMapping::kMostFolders))
        if (!counts.foldersBeyondTen.contains(dropped)) counts.foldersBeyondTen.append(dropped);
}

// What a line gives, read and folded without the book or the lines before it, so lines can be
// made ready on other threads: the book and the lines before decide only which are kept.
struct ReadLine {
    bool unreadable = false;
    QStringList addresses;
    // The folded form of each address and its hash, for the test against the known ones
    // (skipKnown only).
    QStringList keys;
    QList<std::uint64_t> hashes;
    QString name;
    QString reading;
    QStringList folderPaths;
    book::DetailFields fields;
    // The texts an address of the line is written with, in the form the file stores them, one
    // after the other in bytes: the rows of the line share them. An address for each of addresses.
    struct Stored {
        struct Place {
            qsizetype from = 0;
            qsizetype size = 0;
        };
        QByteArray bytes;
        Place name;
        QVarLengthArray<Place, 2> addresses;
        Place reading;
        Place folderSet;  // of the first ten paths
        // The detail fields, when the line's record is to be written.
        bool withRecord = false;
        std::array<Place, book::kDetailCount> fields;

        Place append(const QString& text) {
            const qsizetype from = bytes.size();
            bytes += store::storedUtf8(text);
            return {from, bytes.size() - from};
        }
        store::StoredText text(Place p) const { return {bytes, p.from, p.size}; }
    } stored;
};

// The lines read but not yet written: their addresses, the detail record of each line, and the
// folders they name first. A batch is written at once, the folders first and each line's record
// after its addresses; the file then holds what writing line by line gave: the same IDs, and each
// address linked to its line's record.
class Batch {
  public:
    explicit Batch(bool details) : details_(details) {}

    // The rows of a line share its stored bytes: no text read on another thread is copied here.
    void add(const ReadLine& line) {
        const ReadLine::Stored& s = line.stored;
        if (details_ && s.withRecord) {
            book::StoredImportedRecord record;
            for (size_t f = 0; f < s.fields.size(); ++f) record.fields[f] = s.text(s.fields[f]);
            record.reading = s.text(s.reading);  // a blank reading is the blank marker either way
            lines_.push_back({std::move(record), rows_.size(), static_cast<qsizetype>(s.addresses.size())});
        }
        for (const ReadLine::Stored::Place& address : s.addresses)
            rows_.push_back({s.text(s.name), s.text(address), s.text(s.reading), s.text(s.folderSet)});
    }
    void addFolders(QStringList paths) { folders_ += std::move(paths); }

    struct Written {
        int folders = 0;
        int records = 0;
    };
    /// Writes the batch.
    Written write(store::Database& db) {
        Written written;
        for (const QString& path : folders_)
            if (!book::folderRowExists(db, path)) {  // the texts compare as the database compares them
                book::addFolderRow(db, path);
                ++written.folders;
            }
        if (rows_.empty()) return written;
        if (lines_.empty())
            book::insertAddresses(db, rows_);
        else
            written.records = writeLinked(db);
        return written;
    }

  private:
    struct Line {
        book::StoredImportedRecord record;
        size_t firstRow;
        qsizetype count;
    };

    // The records get the IDs after the highest one by one, so each address is written with its
    // link at once; were the IDs to come out otherwise, the links are set afresh.
    int writeLinked(store::Database& db) {
        const std::int64_t nextRecord = book::nextRecordId(db);
        std::vector<QString> links(rows_.size());
        for (size_t l = 0; l < lines_.size(); ++l)
            for (qsizetype i = 0; i < lines_[l].count; ++i)
                links[lines_[l].firstRow + static_cast<size_t>(i)] =
                    QString::number(nextRecord + static_cast<std::int64_t>(l));
        const std::int64_t firstAddress = book::insertAddresses(db, rows_, links);
        std::vector<book::StoredImportedRecord> records;
        records.reserve(lines_.size());
        for (Line& line : lines_) {
            const std::int64_t first = firstAddress + static_cast<std::int64_t>(line.firstRow);
            line.record.mailId = QString::number(first);
            if (line.count > 1) line.record.mobileMailId = QString::number(first + 1);
            records.push_back(std::move(line.record));
        }
        const std::int64_t firstRecord = book::insertImportedRecords(db, records);
        if (firstRecord != nextRecord)
            for (size_t l = 0; l < lines_.size(); ++l)
                for (qsizetype i = 0; i < lines_[l].count; ++i)
                    book::setAddressLink(
                        db, QString::number(firstAddress + static_cast<std::int64_t>(lines_[l].firstRow) + i),
                        QString::number(firstRecord + static_cast<std::int64_t>(l)));
        return static_cast<int>(records.size());
    }

    bool details_;
    std::vector<book::StoredAddressFields> rows_;
    std::vector<Line> lines_;
    QStringList folders_;
};

// Writes the batches of an import one after the other, on a thread of its own when asked, while
// the next batch is gathered. The database is used by one thread at a time: finish() returns
// once nothing is being written, and only then may the caller use the database itself.
class BatchWriter {
  public:
    BatchWriter(store::Database& db, bool beside) : db_(db) {
        if (beside) thread_ = std::thread([this] { run(); });
    }
    ~BatchWriter() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    /// Hands the batch over after finish(), or writes it here when there is no thread.
    void write(Batch batch) {
        if (!thread_.joinable()) {
            count(batch.write(db_));
            return;
        }
        finish();
        {
            std::lock_guard lock(mutex_);
            batch_.emplace(std::move(batch));
        }
        changed_.notify_all();
    }
    /// Waits until the batch handed over is written; what writing it threw is thrown here.
    void finish() {
        if (!thread_.joinable()) return;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !batch_; });
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    Batch::Written written() const { return written_; }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return closing_ || batch_; });
            if (!batch_) return;
            lock.unlock();
            try {
                count(batch_->write(db_));
            } catch (...) {
                failure_ = std::current_exception();
            }
            lock.lock();
            batch_.reset();
            changed_.notify_all();
        }
    }
    void count(Batch::Written w) {
        written_.folders += w.folders;
        written_.records += w.records;
    }

    store::Database& db_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Batch> batch_;  // the batch being written
    std::exception_ptr failure_;
    Batch::Written written_;
    bool closing_ = false;
};

// The columns an import reads its lines from.
struct LineColumns {
    explicit LineColumns(const ImportMapping& mapping)
        : addresses(addressColumnsOf(mapping)), folders(folderColumnsOf(mapping)) {}
    std::vector<int> addresses;
    std::vector<int> folders;
};

// known is the table the keys are looked up in, when the mapping skips known addresses.
ReadLine readLine(const CellText& cell, int r, const ImportMapping& mapping, const LineColumns& columns,
                  const KnownKeys& known) {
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
        for (const QString& a : line.addresses) {
            line.keys.append(foldedKey(line.name, a));
            line.hashes.append(known.hashOf(line.keys.back()));
        }
    line.reading = fieldValue(cell, r, mapping.column[2]);
    line.folderPaths = folderPathsOf(cell, r, columns.folders, mapping);
    ReadLine::Stored& s = line.stored;
    s.name = s.append(line.name);
    for (const QString& a : line.addresses) s.addresses.push_back(s.append(store::orBlank(a)));
    s.reading = s.append(line.reading);
    s.folderSet = s.append(folderSetOf(firstTen(line.folderPaths)));
    s.withRecord = mapping.fillDetails && mapping.detail.any() && anyText(line.fields);
    if (s.withRecord)
        for (size_t f = 0; f < s.fields.size(); ++f) s.fields[f] = s.append(store::orBlank(line.fields[f]));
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

CsvRead failedRead(CsvReadError error, const QString& reason) {
    CsvRead read;
    read.error = error;
    read.reason = reason;
    return read;
}

CsvRead readWholeFile(const QString& path, EncodingChoice choice, RowsOfBytes rowsOf) {
    FileBytes whole = readRegularFile(path);
    if (whole.error != CsvReadError::None) return failedRead(whole.error, whole.reason);
    CsvRead read;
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
                             const ImportMapping& mapping, const ImportProgress& progress, KnownKeys& known,
                             bool writeBeside) {
    store::Transaction tx(db);
    ImportCounts counts;
    if (mapping.skipKnown) {
        addBookKeys(db, known);
        // A folded name and address are a few dozen characters.
        known.reserve(known.size() + static_cast<size_t>(std::max(last - first + 1, 0)), 48);
    }
    const bool details = mapping.fillDetails && mapping.detail.any();
    FolderPaths folders;
    Batch batch(details);
    BatchWriter writer(db, writeBeside);
    const int total = std::max(last - first + 1, 0);
    int done = 0;
    for (int r = first; r <= last; ++r, ++done) {
        if (done > 0 && done % kProgressStep == 0) {
            // The progress window may use the database while it shows the progress: nothing is
            // written meanwhile. The batch of the lines up to here is written while the next is read.
            writer.finish();
            if (progress && !progress(done, total)) return stopped();
            batch.addFolders(folders.takeNew());
            writer.write(std::exchange(batch, Batch(details)));
        }
        ReadLine& line = lineAt(r);
        if (line.unreadable) {
            ++counts.unreadable;
            continue;
        }
        QStringList& addresses = line.addresses;
        if (mapping.skipKnown) {
            const bool any = !addresses.isEmpty();
            for (qsizetype i = addresses.size() - 1; i >= 0; --i)
                if (known.contains(line.keys[i], line.hashes[i])) {
                    ++counts.known;
                    addresses.removeAt(i);
                    line.keys.removeAt(i);
                    line.hashes.removeAt(i);
                    line.stored.addresses.remove(i);
                }
            if (any && addresses.isEmpty()) continue;  // every address is known
        }
        if (addresses.isEmpty()) {
            if (!mapping.keepLinesWithoutAddress) {
                ++counts.withoutAddress;
                continue;
            }
            addresses.append(QString());
            line.stored.addresses.push_back(line.stored.append(store::kBlank));
        }
        countBeyondTen(line.folderPaths, counts);
        for (qsizetype p = 0; p < std::min<qsizetype>(line.folderPaths.size(), ImportMapping::kMostFolders); ++p)
            folders.meet(line.folderPaths[p]);
        if (mapping.skipKnown) {
            for (qsizetype i = 0; i < addresses.size(); ++i) {
                if (i < line.keys.size())
                    addKey(known, line.keys[i], line.hashes[i]);
                else
                    addKey(known, foldedKey(line.name, addresses[i]), std::nullopt);
            }
        }
        counts.addresses += static_cast<int>(addresses.size());
        batch.add(line);
    }
    batch.addFolders(folders.takeNew());
    writer.write(std::move(batch));
    writer.finish();
    counts.detailRecords = writer.written().records;
    counts.folders = writer.written().folders;
    if (progress && !progress(done, total)) return stopped();
    tx.commit();
    return counts;
}

size_t newSeed() {
    return static_cast<size_t>(QRandomGenerator::global()->generate64());
}

// Below this many lines, an import reads its lines on its own thread.
constexpr int kLinesReadAhead = 4096;

// Threads that read lines ahead of the import.
size_t readAheadThreads(int lines) {
    return lines < kLinesReadAhead ? 0 : threadsBeside();
}

}  // namespace

ImportCounts importAddresses(store::Database& db, const CellText& cell, int first, int last,
                             const ImportMapping& mapping, const ImportProgress& progress) {
    const LineColumns columns(mapping);
    KnownKeys known(newSeed());
    ReadLine current;
    return importReadLines(
        db,
        [&](int r) -> ReadLine& {
            current = readLine(cell, r, mapping, columns, known);
            return current;
        },
        first, last, mapping, progress, known, false);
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
    KnownKeys known(newSeed());
    std::vector<MadeAhead<ReadLine>::Maker> makers;
    for (std::unique_ptr<models::RowReader>& reader : readers)
        makers.push_back([&mapping, &columns, &known, reader = reader.get()](int r) {
            const QStringList cells = reader->cells(r);
            return readLine([&cells](int, int c) { return cells.value(c); }, r, mapping, columns, known);
        });
    MadeAhead<ReadLine> lines(first, last, std::move(makers));
    return importReadLines(
        db, [&lines](int r) -> ReadLine& { return lines.take(r); }, first, last, mapping, progress, known, true);
}

}  // namespace transfer
