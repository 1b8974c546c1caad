#include "transfer/CsvText.h"

#include "transfer/LineReader.h"

namespace transfer {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
// The one mark at the start of a file is taken off before decoding; a U+FEFF after it is text, so
// no decoder may drop it at the start of the text (or of a line) it is handed.
constexpr auto kDecoderFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// CP932 structure: a lead byte followed by a trail byte is one character; every other byte
// stands alone.
bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

void noteBadLine(DecodedLines& out, int index) {
    if (out.badLines++ == 0) out.firstBadLine = index + 1;
}

// The rare path: the whole-file decode met bytes it could not read, so each line is decoded on
// its own to learn which lines hold them.
void decodeLineByLine(QByteArrayView body, DecodedLines& out) {
    out.lines.clear();
    out.badLines = out.firstBadLine = 0;
    const FileLines<QByteArrayView> split = splitLines(body);
    const std::vector<QByteArrayView>& lines = split.lines;
    out.unclosedQuoteLine = split.unclosedQuoteLine;
    out.plainFrom = split.plainFrom;
    out.lines.reserve(static_cast<qsizetype>(lines.size()));
    Cp932Decoder cp932;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool clean = true;
        out.lines.append(decodeBytes(lines[i], out.encoding, cp932, &clean));
        if (!clean) noteBadLine(out, static_cast<int>(i));
    }
}

}  // namespace

// ---- Cp932Encoder ----

Cp932Encoder::Cp932Encoder() {
    renew();
}

void Cp932Encoder::renew() {
    enc_.emplace(kCp932, QStringConverter::Flag::Stateless);
}

bool Cp932Encoder::tryAppend(QStringView text, QByteArray& out) {
    QByteArray bytes = (*enc_)(text);
    if (enc_->hasError()) {
        renew();
        return false;
    }
    out += bytes;
    return true;
}

int Cp932Encoder::appendReplacing(QStringView text, QByteArray& out) {
    if (tryAppend(text, out)) return 0;
    int replaced = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (!tryAppend(text.sliced(i, len), out)) {
            out += '?';
            ++replaced;
        }
        i += len;
    }
    return replaced;
}

// ---- Cp932Decoder ----

Cp932Decoder::Cp932Decoder() {
    renew();
}

void Cp932Decoder::renew() {
    dec_.emplace(kCp932, kDecoderFlags);
}

QString Cp932Decoder::decode(QByteArrayView bytes, bool* clean) {
    QString text = (*dec_)(bytes);
    *clean = !dec_->hasError();
    if (*clean) return text;
    renew();
    return decodeReplacing(bytes);
}

// One character at a time, so that exactly the bytes that do not decode become U+FFFD (the
// converter itself would drop a lone lead byte at the end and show others as control codes).
QString Cp932Decoder::decodeReplacing(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype len =
            isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        const QString ch = (*dec_)(bytes.sliced(i, len));
        if (dec_->hasError() || ch.isEmpty()) {
            out += kReplacement;
            renew();
        } else {
            out += ch;
        }
        i += len;
    }
    return out;
}

// ---- encodings ----

TextEncoding encodingFor(QByteArrayView bytes, EncodingChoice choice) {
    switch (choice) {
        case EncodingChoice::Auto:
            return detectEncoding(bytes);
        case EncodingChoice::Cp932:
            return TextEncoding::Cp932;
        case EncodingChoice::Utf8:
            return TextEncoding::Utf8;
        case EncodingChoice::Utf16: {
            const std::optional<ByteOrderMark> mark = byteOrderMark(bytes);
            return mark && mark->encoding == TextEncoding::Utf16Be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
        }
        case EncodingChoice::Windows1252:
            return TextEncoding::Windows1252;
    }
    return TextEncoding::Utf8;
}

bool splitsOnBytes(TextEncoding encoding) {
    return encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be;
}

qsizetype markLength(QByteArrayView bytes, TextEncoding encoding) {
    const std::optional<ByteOrderMark> mark = byteOrderMark(bytes);
    return mark && mark->encoding == encoding ? mark->length : 0;
}

QByteArray utf16AsUtf8(QByteArrayView bytes, TextEncoding encoding) {
    QStringDecoder utf16(encoding == TextEncoding::Utf16Be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                         kDecoderFlags);
    return QString(utf16(bytes.sliced(markLength(bytes, encoding)))).toUtf8();
}

QString decodeBytes(QByteArrayView bytes, TextEncoding encoding, Cp932Decoder& cp932, bool* clean) {
    switch (encoding) {
        case TextEncoding::Cp932:
            return cp932.decode(bytes, clean);
        case TextEncoding::Windows1252: {
            // Every byte is a character; the five that the code page leaves free read as U+FFFD.
            QStringDecoder latin("windows-1252", kDecoderFlags);
            QString text = latin(bytes);
            *clean = !latin.hasError();
            return text;
        }
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
        case TextEncoding::Utf8:
            break;
    }
    *clean = bytes.isValidUtf8();
    QStringDecoder utf8(QStringConverter::Utf8, kDecoderFlags);
    return utf8(bytes);  // invalid sequences become U+FFFD
}

// ---- files ----

DecodedLines decodeLines(QByteArrayView bytes, EncodingChoice choice) {
    DecodedLines out;
    out.encoding = encodingFor(bytes, choice);
    // UTF-16 is read as the UTF-8 it turns into, its lines then split like every other file's.
    QByteArray transcoded;
    if (!splitsOnBytes(out.encoding)) transcoded = utf16AsUtf8(bytes, out.encoding);
    const TextEncoding linesIn = splitsOnBytes(out.encoding) ? out.encoding : TextEncoding::Utf8;
    const QByteArrayView body =
        splitsOnBytes(out.encoding) ? bytes.sliced(markLength(bytes, out.encoding)) : QByteArrayView(transcoded);
    // The whole file in one call, which is what almost every file needs.
    Cp932Decoder cp932;
    bool clean = true;
    const QString text = decodeBytes(body, linesIn, cp932, &clean);
    if (!clean) {
        const TextEncoding shown = out.encoding;
        out.encoding = linesIn;
        decodeLineByLine(body, out);
        out.encoding = shown;
        return out;
    }
    const FileLines<QStringView> split = splitLines(QStringView(text));
    out.unclosedQuoteLine = split.unclosedQuoteLine;
    out.plainFrom = split.plainFrom;
    out.lines.reserve(static_cast<qsizetype>(split.lines.size()));
    for (QStringView line : split.lines) out.lines.append(line.toString());
    return out;
}

}  // namespace transfer
