// An import file of arbitrary bytes: its lines, their decoding and their cells, quoted or plain;
// and the export of addresses made from the same bytes, read back.
#include "FuzzCheck.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvExport.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvText.h"
#include "transfer/LineReader.h"

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);

// CR LF and CR end a line; LF only in a file without any CR.
bool isTerminator(QByteArrayView gap, bool lfEnds) {
    return gap == QByteArrayView("\r") || gap == QByteArrayView("\r\n") || (lfEnds && gap == QByteArrayView("\n"));
}

// The raw lines are views into the bytes in order, and what lies between two of them (and after
// the last) is one line end. A line holds a line end only inside a quoted cell, so plain lines and
// every line of a file without quotes hold none. A field left open is reported exactly when the
// rest of the file is read as plain lines.
void checkRawLines(QByteArrayView bytes, const transfer::FileLines<QByteArrayView>& split) {
    const std::vector<QByteArrayView>& lines = split.lines;
    const bool lfEnds = !bytes.contains('\r');
    const bool quoted = bytes.contains('"');
    const char* at = bytes.data();
    const char* end = bytes.data() + bytes.size();
    FUZZ_CHECK((split.unclosedQuoteLine > 0) == (split.plainFrom >= 0));
    FUZZ_CHECK(split.plainFrom <= static_cast<qsizetype>(lines.size()));
    FUZZ_CHECK(quoted || split.plainFrom < 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const bool plain =
            !line.contains('"') || (split.plainFrom >= 0 && static_cast<qsizetype>(i) >= split.plainFrom);
        if (plain) FUZZ_CHECK(!line.contains('\r') && !(lfEnds && line.contains('\n')));
        if (i == 0)
            FUZZ_CHECK(line.data() == at || (line.empty() && bytes.empty()));
        else
            FUZZ_CHECK(isTerminator(QByteArrayView(at, line.data() - at), lfEnds));
        at = line.data() + line.size();
    }
    FUZZ_CHECK(at == end || isTerminator(QByteArrayView(at, end - at), lfEnds));
    FUZZ_CHECK(!lines.empty() || bytes.empty() || isTerminator(bytes, lfEnds));
}

// The cells of a line read with quoting: writing them again and reading that gives the same cells
// on one line, and a line without quotes splits at every comma. Read on its own the line is one
// line whose quoted fields all close, when its line ends mean the same there as in its file.
void checkQuotedCells(const QString& line, const QStringList& cells, bool lfEnds) {
    if (lfEnds || line.contains(u'\r')) {
        const transfer::FileLines<QStringView> alone = transfer::splitLines(QStringView(line));
        FUZZ_CHECK(alone.plainFrom < 0);
        FUZZ_CHECK(alone.lines.size() == (line.isEmpty() ? 0u : 1u));
    }
    FUZZ_CHECK(cells.size() <= line.count(u',') + 1);
    if (!line.contains(u'"')) FUZZ_CHECK(cells.join(u',') == line);
    const QString written = transfer::joinCells(cells);
    FUZZ_CHECK(transfer::splitCells(written) == cells);
    FUZZ_CHECK(transfer::splitLines(QStringView(written)).lines.size() == (written.isEmpty() ? 0u : 1u));
}

// One line decoded on its own: the reference for the whole-file decode. A U+FEFF at its start is
// a character like any other.
QString decodeAlone(QByteArrayView line, transfer::TextEncoding encoding, transfer::Cp932Decoder& cp932, bool* clean) {
    if (encoding == transfer::TextEncoding::Utf8) {
        *clean = line.isValidUtf8();
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return utf8(line);
    }
    return cp932.decode(line, clean);
}

// Text read cleanly from a CP932 file can be written in CP932 again and reads back the same, so an
// imported address survives an export.
void checkCp932RoundTrip(const QString& text, transfer::Cp932Encoder& encoder, transfer::Cp932Decoder& cp932) {
    QByteArray bytes;
    FUZZ_CHECK(encoder.tryAppend(text, bytes));
    bool clean = false;
    FUZZ_CHECK(cp932.decode(bytes, &clean) == text);
    FUZZ_CHECK(clean);
}

struct Stored {
    QString name, address, reading, folderSet;
};

// Addresses as the database could hold them, made from the input: a unit separator (U+001F) between
// fields, a record separator (U+001E) between addresses, and the folder paths of an address after
// its reading. An empty text is stored as the blank marker, and empty paths are no paths.
std::vector<Stored> storedAddresses(const QString& text) {
    auto stored = [](const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
    std::vector<Stored> out;
    for (const QString& record : text.split(u'\x1e')) {
        const QStringList fields = record.split(u'\x1f');
        QString set;
        for (const QString& path : fields.mid(3))
            if (!path.isEmpty()) set += QString(path).replace(u'/', u'／') + u'/';
        out.push_back({stored(fields.value(0)), stored(fields.value(1)), stored(fields.value(2)), stored(set)});
    }
    return out;
}

// Reading our own export gives back every value: the file's cells are the stored values, and the
// folder cells make the stored folder set again.
void checkReadsOwnExport(const std::vector<Stored>& addresses, const transfer::CsvFile& file) {
    FUZZ_CHECK(file.unclosedQuoteLine == 0);
    FUZZ_CHECK(file.lines.size() == addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        const QStringList& cells = file.lines[i];
        FUZZ_CHECK(cells.size() >= 4);
        FUZZ_CHECK(cells[0] == addresses[i].name && cells[1] == addresses[i].address &&
                   cells[2] == addresses[i].reading);
        QString set;
        for (const QString& cell : cells.mid(3))
            if (!cell.isEmpty()) set += cell + u'/';
        FUZZ_CHECK((set.isEmpty() ? QStringLiteral(" ") : set) == addresses[i].folderSet);
    }
}

// The export's lines of addresses made from the input, read back from UTF-8 with a mark and, when
// every character has a code there and the file is taken for CP932, from CP932.
void checkExportRoundTrip(const QString& input, transfer::Cp932Encoder& encoder) {
    const std::vector<Stored> addresses = storedAddresses(input);
    QString text;
    for (const Stored& a : addresses)
        text += transfer::exportLine(a.name, a.address, a.reading, a.folderSet) + QStringLiteral("\r\n");
    checkReadsOwnExport(addresses, transfer::csvFileOf(QByteArray(kUtf8Bom.data(), kUtf8Bom.size()) + text.toUtf8()));
    QByteArray bytes;
    if (encoder.tryAppend(text, bytes) && transfer::detectEncoding(bytes) == transfer::TextEncoding::Cp932)
        checkReadsOwnExport(addresses, transfer::csvFileOf(bytes));
}

// The lines read one by one, as the preview reads a file of any size, are the lines of the whole
// text decoded in one piece and then split.
void checkSameAsWholeText(QByteArrayView bytes, const transfer::CsvFile& file) {
    const transfer::DecodedLines whole = transfer::decodeLines(bytes);
    FUZZ_CHECK(static_cast<qsizetype>(file.lines.size()) == whole.lines.size());
    FUZZ_CHECK(file.encoding == whole.encoding && file.badLines == whole.badLines &&
               file.firstBadLine == whole.firstBadLine && file.unclosedQuoteLine == whole.unclosedQuoteLine);
    for (qsizetype i = 0; i < whole.lines.size() && i < static_cast<qsizetype>(file.lines.size()); ++i) {
        const bool plain = whole.plainFrom >= 0 && i >= whole.plainFrom;
        FUZZ_CHECK(file.lines[static_cast<size_t>(i)] ==
                   (plain ? transfer::splitPlainCells(whole.lines[i]) : transfer::splitCells(whole.lines[i])));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    checkRawLines(bytes, transfer::splitLines(bytes));

    const transfer::CsvFile file = transfer::csvFileOf(bytes);
    FUZZ_CHECK(file.encoding == transfer::detectEncoding(bytes));
    checkSameAsWholeText(bytes, file);
    if (!transfer::splitsOnBytes(file.encoding)) {
        // UTF-16 is read as the UTF-8 it turns into, its mark turned into UTF-8's.
        const transfer::CsvFile asUtf8 = transfer::csvFileOf(
            QByteArray(kUtf8Bom.data(), kUtf8Bom.size()) + transfer::utf16AsUtf8(bytes, file.encoding),
            transfer::EncodingChoice::Utf8);
        FUZZ_CHECK(file.lines == asUtf8.lines);
        return 0;
    }
    const bool marked = file.encoding == transfer::TextEncoding::Utf8 && bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = marked ? bytes.sliced(kUtf8Bom.size()) : bytes;
    const transfer::FileLines<QByteArrayView> split = transfer::splitLines(body);
    const std::vector<QByteArrayView>& raw = split.lines;
    FUZZ_CHECK(file.lines.size() == raw.size());
    FUZZ_CHECK(file.unclosedQuoteLine == split.unclosedQuoteLine);
    const size_t plainFrom = split.plainFrom < 0 ? raw.size() : static_cast<size_t>(split.plainFrom);

    transfer::Cp932Decoder cp932;
    transfer::Cp932Encoder encoder;
    int badLines = 0, firstBadLine = 0, widest = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool clean = false;
        const QString line = decodeAlone(raw[i], file.encoding, cp932, &clean);
        if (!clean && badLines++ == 0) firstBadLine = static_cast<int>(i) + 1;
        const QStringList& cells = file.lines[i];
        if (i < plainFrom) {
            checkQuotedCells(line, cells, !body.contains('\r'));
        } else {
            FUZZ_CHECK(cells.join(u',') == line);
            FUZZ_CHECK(cells.size() == line.count(u',') + 1);
        }
        if (clean && file.encoding == transfer::TextEncoding::Cp932) checkCp932RoundTrip(line, encoder, cp932);
        widest = std::max(widest, static_cast<int>(cells.size()));
    }
    FUZZ_CHECK(file.badLines == badLines);
    FUZZ_CHECK(file.firstBadLine == firstBadLine);
    FUZZ_CHECK(file.columns == widest);
    FUZZ_CHECK(file.firstLineCells == (raw.empty() ? 0 : file.lines.front().size()));
    FUZZ_CHECK(transfer::mappingItems(file).size() == file.columns);

    checkExportRoundTrip(fuzz::textOf(data, size), encoder);
    return 0;
}
