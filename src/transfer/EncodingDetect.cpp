/*
 * Picks the encoding of a file from its bytes. A byte-order mark settles it at once; otherwise the
 * lines with non-ASCII bytes are gathered into a sample, which is decoded both as UTF-8 and as
 * CP932. Each reading yields two facts, whether it decoded without error and a score, and
 * detectEncoding weighs them in a fixed order. The score is built from runs of neighbouring
 * non-ASCII characters, since the same character can count for or against a reading depending on
 * what stands around it.
 */
#include "transfer/EncodingDetect.h"

#include <uchardet/uchardet.h>

#include <QList>
#include <QStringDecoder>
#include <cstring>
#include <memory>

namespace transfer {
namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);
constexpr QByteArrayView kUtf16LeBom("\xFF\xFE", 2);
constexpr QByteArrayView kUtf16BeBom("\xFE\xFF", 2);

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The first byte at or after from with its high bit set; bytes.size() when there is none. Eight
// bytes are tested at a time, since most of a large file is ASCII.
qsizetype nextNonAscii(QByteArrayView bytes, qsizetype from) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = from;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        // The mask holds the top bit of each of the eight bytes, so the test works in either byte
        // order. It only finds the block; the loop below finds the byte, and also covers a tail
        // shorter than eight.
        if (word & 0x8080808080808080ULL) break;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
    return n;
}

// ---- the score ----

enum class Kind { Ascii, Japanese, HalfKana, Latin, OtherLetter, Symbol, Neutral, Bad };

Kind kindOf(char32_t c) {
    if (c < 0x80) return Kind::Ascii;
    if (c < 0xA0 || c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF)) return Kind::Bad;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return Kind::Symbol;
    if (c <= 0x2AF || (c >= 0x1E00 && c <= 0x1EFF)) return Kind::Latin;
    if (c >= 0xFF61 && c <= 0xFF9F) return Kind::HalfKana;
    if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFEE) || (c >= 0x20000 && c <= 0x3FFFF))
        return Kind::Japanese;
    // This range also spans U+1E00 to U+1EFF, which the Latin test above has already taken, so the
    // order of the tests matters.
    if (c >= 0x370 && c <= 0x1FFF) return Kind::OtherLetter;
    if (c >= 0x2000 && c <= 0x2BFF) return Kind::Symbol;
    if (c == 0xFEFF) return Kind::Neutral;
    return Kind::Bad;  // scripts and planes no address book of ours holds
}

// Expects a character from U+0080 up, as runs hold no others.
int bytesIn(char32_t c, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp932) return (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool isAsciiLetter(char32_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

struct Run {
    std::u32string chars;
    bool touchesLetter = false;  // an ASCII letter stands right before or after it
};

// Points per byte, in halves, of one character given the run it stands in.
int halfPoints(Kind kind, const Run& run, int sameKindInRun, bool mixedWithJapanese) {
    switch (kind) {
        case Kind::Japanese:
            return 4;
        case Kind::HalfKana:
            // The whole run is judged together: one Japanese character in it turns every
            // half-width katakana from 4 to -2.
            return run.touchesLetter || mixedWithJapanese ? -2 : 4;
        case Kind::Latin:
            return run.touchesLetter || sameKindInRun >= 2 ? 4 : 1;
        case Kind::OtherLetter:
            return sameKindInRun >= 2 && !run.touchesLetter ? 2 : -2;
        case Kind::Symbol:
            return 1;
        case Kind::Bad:
            return -8;
        case Kind::Ascii:
        case Kind::Neutral:
            break;
    }
    return 0;
}

int runScore(const Run& run, TextEncoding encoding) {
    // One slot for each value of Kind, indexed by its number; a new kind needs a larger array.
    int count[8] = {};
    for (char32_t c : run.chars) ++count[static_cast<int>(kindOf(c))];
    const bool withJapanese = count[static_cast<int>(Kind::Japanese)] > 0;
    int score = 0;
    for (char32_t c : run.chars) {
        const Kind kind = kindOf(c);
        // The bytes D0 B7 show the weighing: as CP932 they are two half-width katakana, 2 × 4 × 1
        // = 8; as UTF-8 they are one lone Cyrillic letter, -2 × 2 = -4.
        score += halfPoints(kind, run, count[static_cast<int>(kind)], withJapanese) * bytesIn(c, encoding);
    }
    return score;
}

// ---- the decision ----

struct Reading {
    bool clean = false;
    int score = 0;
};

Reading readAs(QByteArrayView sample, TextEncoding encoding) {
    QStringDecoder decoder =
        encoding == TextEncoding::Utf8 ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder("CP932");
    const QString text = decoder(sample);
    return {!decoder.hasError(), textScore(text, encoding)};
}

// uchardet's view, for the rare sample that reads equally well both ways.
TextEncoding askUchardet(QByteArrayView sample) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    uchardet_handle_data(detector.get(), sample.data(), static_cast<size_t>(sample.size()));
    uchardet_data_end(detector.get());
    // The name belongs to the detector, so it is compared while the detector is still alive. Any
    // answer other than SHIFT_JIS counts as UTF-8.
    const QByteArrayView name(uchardet_get_charset(detector.get()));
    return name.compare("SHIFT_JIS", Qt::CaseInsensitive) == 0 ? TextEncoding::Cp932 : TextEncoding::Utf8;
}

}  // namespace

QByteArray encodingSample(QByteArrayView bytes, qsizetype sampleBytes) {
    QByteArray sample;
    const qsizetype n = bytes.size();
    // The size is checked between lines only, so the last line is taken whole and the sample may
    // exceed sampleBytes; a file without line ends is copied entirely. Going on from end keeps a
    // line with several non-ASCII bytes from being added twice.
    for (qsizetype i = nextNonAscii(bytes, 0); i < n && sample.size() < sampleBytes; i = nextNonAscii(bytes, i)) {
        qsizetype start = i;
        while (start > 0 && !isLineEnd(bytes[start - 1])) --start;
        qsizetype end = i;
        while (end < n && !isLineEnd(bytes[end])) ++end;
        sample += bytes.sliced(start, end - start);
        sample += '\n';
        i = end;
    }
    return sample;
}

int textScore(QStringView text, TextEncoding encoding) {
    int score = 0;
    Run run;
    char32_t before = 0;
    const QList<uint> chars = text.toUcs4();
    // Goes one step past the last character, where c is 0, so that a run at the end of the text is
    // scored too.
    for (qsizetype i = 0; i <= chars.size(); ++i) {
        const char32_t c = i < chars.size() ? chars[i] : 0;
        if (c >= 0x80) {
            run.chars += c;
            continue;
        }
        if (!run.chars.empty()) {
            run.touchesLetter = isAsciiLetter(before) || isAsciiLetter(c);
            score += runScore(run, encoding);
            run = Run();
        }
        // Set for ASCII characters only, so when a run ends it still holds the character ahead of
        // that run, or 0 at the start of the text.
        before = c;
    }
    return score;
}

std::optional<ByteOrderMark> byteOrderMark(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Bom)) return ByteOrderMark{TextEncoding::Utf8, kUtf8Bom.size()};
    if (bytes.startsWith(kUtf16LeBom)) return ByteOrderMark{TextEncoding::Utf16Le, kUtf16LeBom.size()};
    if (bytes.startsWith(kUtf16BeBom)) return ByteOrderMark{TextEncoding::Utf16Be, kUtf16BeBom.size()};
    return std::nullopt;
}

bool isAscii(QByteArrayView bytes) {
    return nextNonAscii(bytes, 0) == bytes.size();
}

TextEncoding detectEncoding(QByteArrayView bytes) {
    if (const std::optional<ByteOrderMark> mark = byteOrderMark(bytes)) return mark->encoding;
    const QByteArray sample = encodingSample(bytes);
    if (sample.isEmpty()) return TextEncoding::Utf8;
    const Reading utf8 = readAs(sample, TextEncoding::Utf8);
    const Reading cp932 = readAs(sample, TextEncoding::Cp932);
    if (utf8.clean != cp932.clean) return utf8.clean ? TextEncoding::Utf8 : TextEncoding::Cp932;
    // Neither reading is clean, so the better score wins, and a tie goes to CP932.
    if (!utf8.clean) return utf8.score > cp932.score ? TextEncoding::Utf8 : TextEncoding::Cp932;
    if (utf8.score < 0 && cp932.score > 0) return TextEncoding::Cp932;
    // The scores are compared first, so uchardet runs only when CP932 is ahead; a tie stays UTF-8.
    if (cp932.score > utf8.score && askUchardet(sample) == TextEncoding::Cp932) return TextEncoding::Cp932;
    return TextEncoding::Utf8;
}

}  // namespace transfer
