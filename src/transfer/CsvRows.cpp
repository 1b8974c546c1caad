#include "transfer/CsvRows.h"

#include <optional>

#include "transfer/CsvCells.h"
#include "transfer/LineReader.h"
#include "transfer/MadeAhead.h"

namespace transfer {
namespace {

// Lines between two questions to the progress callback: a few milliseconds of work.
constexpr int kLinesPerStep = 4096;
// Bytes looked through for a CR between two questions.
constexpr qint64 kBytesPerStep = 16 << 20;
// What one read of the file brings in when the rows are read back.
constexpr qint64 kWindowBytes = 1 << 20;
// The search for a CR is the first tenth of the work the progress shows, the lines the rest.
constexpr qint64 kSearchShare = 10;

// UTF-16 lines are kept as the UTF-8 they were turned into (see readLines).
QString decodeLine(QByteArrayView line, TextEncoding encoding, Cp932Decoder& cp932, bool* clean) {
    return decodeBytes(line, splitsOnBytes(encoding) ? encoding : TextEncoding::Utf8, cp932, clean);
}

QStringList cellsOf(const QString& text, bool plain) {
    return plain ? splitPlainCells(text) : splitCells(text);
}

// Whether a lone LF ends lines in body (no CR anywhere), looked for in pieces so that the
// progress moves and the user can stop on a big file.
std::optional<bool> lfEndsInPieces(QByteArrayView body, qint64 total, const ReadProgress& progress) {
    for (qint64 at = 0; at < body.size(); at += kBytesPerStep) {
        if (body.sliced(at, std::min(kBytesPerStep, body.size() - at)).contains('\r')) return false;
        if (progress && !progress(at / kSearchShare, total)) return std::nullopt;
    }
    return true;
}

// The text a file's lines are read from: the bytes without a leading mark, a UTF-16 file's as
// UTF-8 (kept in utf8); offset is where body starts in the bytes the lines' starts count in.
struct LineText {
    QByteArray utf8;
    qint64 offset = 0;
    QByteArrayView body;
};

LineText lineTextOf(QByteArrayView bytes, EncodingChoice choice, CsvFacts& facts, QByteArray* transcoded) {
    facts = CsvFacts();
    facts.encoding = encodingFor(bytes, choice);
    facts.asciiOnly = choice == EncodingChoice::Auto && isAscii(bytes);
    LineText text;
    if (!splitsOnBytes(facts.encoding)) {
        text.utf8 = utf16AsUtf8(bytes, facts.encoding);
        if (transcoded) *transcoded = text.utf8;
        bytes = text.utf8;
    }
    // The one mark at the start was left behind by the transcoding; a U+FEFF after it is text.
    text.offset = splitsOnBytes(facts.encoding) ? markLength(bytes, facts.encoding) : 0;
    text.body = bytes.sliced(text.offset);
    return text;
}

// What a line tells about the file, found where its cells are.
struct LineFacts {
    int cells = 0;
    bool clean = true;
    bool withAddress = false;  // four cells or more, an "@" in the second
    bool cut = false;          // the file no longer held the whole line
    QStringList first;         // the cells, of the first line only
};

LineFacts lineFactsOf(int index, const QStringList& cells, bool clean) {
    LineFacts f{static_cast<int>(cells.size()), clean, cells.size() >= 4 && cells[1].contains(u'@'), false, {}};
    if (index == 0) f.first = cells;
    return f;
}

void addLineFacts(CsvFacts& facts, int index, const LineFacts& line) {
    if (!line.clean && facts.badLines++ == 0) facts.firstBadLine = index + 1;
    facts.columns = std::max(facts.columns, line.cells);
    if (index == 0) facts.firstLine = line.first;
    if (line.cells < 4)
        ++facts.shortLines;
    else if (line.withAddress)
        ++facts.linesWithAddress;
}

}  // namespace

bool readLines(QByteArrayView bytes, EncodingChoice choice, CsvFacts& facts, const LineVisitor& onLine,
               const ReadProgress& progress, QByteArray* transcoded) {
    const LineText text = lineTextOf(bytes, choice, facts, transcoded);
    const QByteArrayView body = text.body;
    const qint64 total = body.size();
    const std::optional<bool> lfEnds = lfEndsInPieces(body, total, progress);
    if (!lfEnds) return false;
    LineSplitter<QByteArrayView> splitter(body, *lfEnds);
    Cp932Decoder cp932;
    QByteArrayView line;
    int index = 0;
    while (splitter.next(line)) {
        bool clean = true;
        const QString decoded = decodeLine(line, facts.encoding, cp932, &clean);
        const bool plain = splitter.plainFrom() >= 0 && index >= splitter.plainFrom();
        const QStringList cells = cellsOf(decoded, plain);
        addLineFacts(facts, index, lineFactsOf(index, cells, clean));
        if (onLine) onLine(text.offset + (line.data() - body.data()), line.size(), cells);
        ++index;
        if (progress && index % kLinesPerStep == 0 &&
            !progress(total / kSearchShare + splitter.position() * (kSearchShare - 1) / kSearchShare, total))
            return false;
    }
    facts.lines = index;
    facts.unclosedQuoteLine = splitter.unclosedQuoteLine();
    facts.plainFrom = static_cast<int>(splitter.plainFrom());
    if (progress) progress(total, total);
    return true;
}

// ---- CsvFileRows ----

namespace {

// Files this big have their lines decoded and split on threads beside the one that finds them.
constexpr qint64 kBytesReadAhead = 1 << 20;

size_t scanThreads(qint64 bytes) {
    return bytes < kBytesReadAhead ? 0 : threadsBeside();
}

}  // namespace

struct CsvScanner {
    // The file is mapped rather than read, and the pages behind the lines already read are given
    // back as the reading goes on, so a big file never sits in memory whole. The mapping is
    // guarded: a file cut meanwhile reads as zeros past its new end and the reading stops at the
    // next step; a file rewritten in place shows in its stamp.
    static CsvScan scan(const QString& path, EncodingChoice choice, const ReadProgress& progress) {
        RegularFile opened = openRegularFile(path);
        if (opened.error != CsvReadError::None) return {opened.error, opened.reason, {}};
        auto rows = std::make_unique<CsvFileRows>();
        rows->stamp_ = opened.stamp;
        if (opened.stamp.size == 0) return {CsvReadError::Empty, {}, {}};
        GuardedMapping mapping(opened.fd(), opened.stamp.size);
        if (!mapping.data()) {
            FileBytes whole = readWhole(opened);
            if (whole.error != CsvReadError::None) return {whole.error, whole.reason, {}};
            rows->inMemory_ = std::move(whole.bytes);
        }
        const QByteArrayView bytes =
            mapping.data() ? QByteArrayView(mapping.data(), mapping.size()) : QByteArrayView(rows->inMemory_);
        std::vector<CsvFileRows::Span>& spans = rows->spans_;
        QByteArray transcoded;  // a UTF-16 file's lines, as UTF-8
        const ReadProgress step = [&](qint64 done, qint64 total) {
            if (mapping.cut()) return false;
            if (!spans.empty()) mapping.release(spans.back().start);
            return !progress || progress(done, total);
        };
        bool cut = false;
        const size_t threads = scanThreads(bytes.size());
        const bool read = threads > 0 ? readAhead(*rows, bytes, choice, opened.fd(), threads, step, transcoded, cut)
                                      : readLines(
                                            bytes, choice, rows->facts_,
                                            [&spans](qint64 start, qint64 length, const QStringList&) {
                                                spans.push_back({start, length});
                                            },
                                            step, &transcoded);
        if (cut || mapping.cut() || !opened.unchanged()) return {CsvReadError::Changed, {}, {}};
        if (!transcoded.isEmpty()) rows->inMemory_ = std::move(transcoded);
        if (!read) return {CsvReadError::Stopped, {}, {}};
        if (spans.empty()) return {CsvReadError::Empty, {}, {}};
        spans.shrink_to_fit();
        rows->plainFrom_ = rows->facts_.plainFrom;
        if (!rows->file_.open(opened.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {CsvReadError::CannotOpen, rows->file_.errorString(), {}};
        CsvScan out;
        out.rows = std::move(rows);
        return out;
    }

    // readLines in two passes: this thread finds the lines, then threads beside it decode and split
    // them (reading the file at its lines' places, never through the mapping, whose guard is this
    // thread's) while this one adds up what they found in file order. The first pass is the first
    // half of the progress after the search for a CR.
    static bool readAhead(CsvFileRows& rows, QByteArrayView bytes, EncodingChoice choice, int fd, size_t threads,
                          const ReadProgress& progress, QByteArray& transcoded, bool& cut) {
        CsvFacts& facts = rows.facts_;
        const LineText text = lineTextOf(bytes, choice, facts, &transcoded);
        const QByteArrayView body = text.body;
        const qint64 total = body.size();
        const std::optional<bool> lfEnds = lfEndsInPieces(body, total, progress);
        if (!lfEnds) return false;
        const qint64 searched = total / kSearchShare;
        const qint64 half = (total - searched) / 2;
        LineSplitter<QByteArrayView> splitter(body, *lfEnds);
        QByteArrayView line;
        while (splitter.next(line)) {
            rows.spans_.push_back({text.offset + (line.data() - body.data()), line.size()});
            if (rows.spans_.size() % kLinesPerStep == 0 &&
                !progress(searched + splitter.position() * half / std::max<qint64>(total, 1), total))
                return false;
        }
        const int lines = static_cast<int>(rows.spans_.size());
        facts.lines = lines;
        facts.unclosedQuoteLine = splitter.unclosedQuoteLine();
        facts.plainFrom = static_cast<int>(splitter.plainFrom());
        rows.plainFrom_ = facts.plainFrom;
        if (!transcoded.isEmpty()) rows.inMemory_ = transcoded;  // the lines' starts count in it
        std::vector<std::unique_ptr<CsvFileRows::Reader>> readers;
        std::vector<MadeAhead<LineFacts>::Maker> makers;
        for (size_t t = 0; t < threads; ++t) {
            readers.push_back(std::make_unique<CsvFileRows::Reader>(rows, fd));
            makers.push_back([reader = readers.back().get()](int i) {
                bool clean = true, lineCut = false;
                const QStringList cells = reader->cells(i, clean, lineCut);
                LineFacts f = lineFactsOf(i, cells, clean);
                f.cut = lineCut;
                return f;
            });
        }
        MadeAhead<LineFacts> made(0, lines - 1, std::move(makers));
        for (int i = 0; i < lines; ++i) {
            const LineFacts& f = made.take(i);
            if (f.cut) {
                cut = true;
                return false;
            }
            addLineFacts(facts, i, f);
            if ((i + 1) % kLinesPerStep == 0 &&
                !progress(searched + half + static_cast<qint64>(i + 1) * (total - searched - half) / lines, total))
                return false;
        }
        progress(total, total);
        return true;
    }
};

// The file is read at a place rather than from where it stands, so readers on several threads
// share its descriptor.
QByteArrayView CsvFileRows::Reader::bytesOf(const Span& span) {
    if (!rows_.inMemory_.isEmpty()) return QByteArrayView(rows_.inMemory_).sliced(span.start, span.length);
    const qint64 end = span.start + span.length;
    if (span.start < windowStart_ || end > windowStart_ + window_.size()) {
        // Reading on from here serves rows read in order; a row before the window (the preview
        // scrolled up) gets a window that ends with it.
        const bool backwards = span.start < windowStart_;
        windowStart_ = backwards ? std::max<qint64>(0, std::min(span.start, end - kWindowBytes)) : span.start;
        readAt(fd_, windowStart_, std::max(end - windowStart_, kWindowBytes), window_);
    }
    const qint64 from = span.start - windowStart_;
    if (from >= window_.size()) return {};
    return QByteArrayView(window_).sliced(from, std::min(span.length, window_.size() - from));
}

QStringList CsvFileRows::Reader::cells(int r, bool& clean, bool& cut) {
    const Span& span = rows_.spans_[static_cast<size_t>(r)];
    const QByteArrayView bytes = bytesOf(span);
    cut = bytes.size() < span.length;
    if (cut) return {};
    return cellsOf(decodeLine(bytes, rows_.facts_.encoding, cp932_, &clean),
                   rows_.plainFrom_ >= 0 && r >= rows_.plainFrom_);
}

QStringList CsvFileRows::Reader::cells(int r) {
    bool clean = true, cut = false;
    return cells(r, clean, cut);
}

QStringList CsvFileRows::cells(int r) const {
    if (!own_) own_ = std::make_unique<Reader>(*this, file_.handle());
    return own_->cells(r);
}

std::unique_ptr<models::RowReader> CsvFileRows::readerForAnotherThread() const {
    return std::make_unique<Reader>(*this, file_.handle());
}

bool CsvFileRows::unchanged() const {
    if (!inMemory_.isEmpty()) return true;  // read whole: the rows are the bytes kept here
    return stampOf(file_.handle()) == stamp_;
}

CsvScan scanCsvFile(const QString& path, EncodingChoice choice, const ReadProgress& progress) {
    return CsvScanner::scan(path, choice, progress);
}

}  // namespace transfer
