// An import file of arbitrary bytes: its lines, their decoding and their cells, quoted or plain.
#include "FuzzCheck.h"
#include "csv/CsvCells.h"
#include "csv/CsvImport.h"
#include "csv/CsvText.h"
#include "csv/LineReader.h"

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
void checkRawLines(QByteArrayView bytes, const csv::FileLines<QByteArrayView>& split) {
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
// on one line, and a line without quotes splits at every comma.
void checkQuotedCells(const QString& line, const QStringList& cells) {
    FUZZ_CHECK(cells.size() <= line.count(u',') + 1);
    if (!line.contains(u'"')) FUZZ_CHECK(cells.join(u',') == line);
    const QString written = csv::joinCells(cells);
    FUZZ_CHECK(csv::splitCells(written) == cells);
    FUZZ_CHECK(csv::splitLines(QStringView(written)).lines.size() == (written.isEmpty() ? 0u : 1u));
}

// One line decoded on its own: the reference for the whole-file decode. A U+FEFF at its start is
// a character like any other.
QString decodeAlone(QByteArrayView line, csv::TextEncoding encoding, csv::Cp932Decoder& cp932, bool* clean) {
    if (encoding == csv::TextEncoding::Utf8) {
        *clean = line.isValidUtf8();
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return utf8(line);
    }
    return cp932.decode(line, clean);
}

// Text read cleanly from a CP932 file can be written in CP932 again and reads back the same, so an
// imported address survives an export.
void checkCp932RoundTrip(const QString& text, csv::Cp932Encoder& encoder, csv::Cp932Decoder& cp932) {
    QByteArray bytes;
    FUZZ_CHECK(encoder.tryAppend(text, bytes));
    bool clean = false;
    FUZZ_CHECK(cp932.decode(bytes, &clean) == text);
    FUZZ_CHECK(clean);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    checkRawLines(bytes, csv::splitLines(bytes));

    const csv::CsvFile file = csv::csvFileOf(bytes);
    FUZZ_CHECK(file.encoding == csv::detectEncoding(bytes));
    const bool marked = file.encoding == csv::TextEncoding::Utf8 && bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = marked ? bytes.sliced(kUtf8Bom.size()) : bytes;
    const csv::FileLines<QByteArrayView> split = csv::splitLines(body);
    const std::vector<QByteArrayView>& raw = split.lines;
    FUZZ_CHECK(file.lines.size() == raw.size());
    FUZZ_CHECK(file.unclosedQuoteLine == split.unclosedQuoteLine);
    const size_t plainFrom = split.plainFrom < 0 ? raw.size() : static_cast<size_t>(split.plainFrom);

    csv::Cp932Decoder cp932;
    csv::Cp932Encoder encoder;
    int badLines = 0, firstBadLine = 0, widest = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool clean = false;
        const QString line = decodeAlone(raw[i], file.encoding, cp932, &clean);
        if (!clean && badLines++ == 0) firstBadLine = static_cast<int>(i) + 1;
        const QStringList& cells = file.lines[i];
        if (i < plainFrom) {
            checkQuotedCells(line, cells);
        } else {
            FUZZ_CHECK(cells.join(u',') == line);
            FUZZ_CHECK(cells.size() == line.count(u',') + 1);
        }
        if (clean && file.encoding == csv::TextEncoding::Cp932) checkCp932RoundTrip(line, encoder, cp932);
        widest = std::max(widest, static_cast<int>(cells.size()));
    }
    FUZZ_CHECK(file.badLines == badLines);
    FUZZ_CHECK(file.firstBadLine == firstBadLine);
    FUZZ_CHECK(file.columns == widest);
    FUZZ_CHECK(file.firstLineCells == (raw.empty() ? 0 : file.lines.front().size()));
    FUZZ_CHECK(csv::mappingItems(file).size() == file.columns);
    return 0;
}
