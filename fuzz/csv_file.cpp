// An import file of arbitrary bytes: its lines, their decoding and their cells.
#include "FuzzCheck.h"
#include "csv/CsvCells.h"
#include "csv/CsvImport.h"
#include "csv/CsvText.h"
#include "csv/LineReader.h"

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);

bool isTerminator(QByteArrayView gap) {
    return gap == QByteArrayView("\r") || gap == QByteArrayView("\n") || gap == QByteArrayView("\r\n");
}

// The raw lines are views into the bytes in order, hold no CR or LF, and what lies between two of
// them (and after the last) is one line end.
void checkRawLines(QByteArrayView bytes, const std::vector<QByteArrayView>& lines) {
    const char* at = bytes.data();
    const char* end = bytes.data() + bytes.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
        if (i == 0)
            FUZZ_CHECK(line.data() == at || (line.empty() && bytes.empty()));
        else
            FUZZ_CHECK(isTerminator(QByteArrayView(at, line.data() - at)));
        at = line.data() + line.size();
    }
    FUZZ_CHECK(at == end || isTerminator(QByteArrayView(at, end - at)));
    FUZZ_CHECK(!lines.empty() || bytes.empty() || isTerminator(bytes));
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
    const std::vector<QByteArrayView> raw = csv::splitLines(body);
    FUZZ_CHECK(file.lines.size() == raw.size());

    csv::Cp932Decoder cp932;
    csv::Cp932Encoder encoder;
    int badLines = 0, firstBadLine = 0, widest = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool clean = false;
        const QString line = decodeAlone(raw[i], file.encoding, cp932, &clean);
        if (!clean && badLines++ == 0) firstBadLine = static_cast<int>(i) + 1;
        const QStringList& cells = file.lines[i];
        FUZZ_CHECK(cells.join(u',') == line);
        FUZZ_CHECK(cells.size() == line.count(u',') + 1);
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
