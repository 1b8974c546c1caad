#pragma once

#include <QByteArray>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <optional>

#include "transfer/EncodingDetect.h"

namespace transfer {

/// The name our CSV files' code page goes by in Qt's ICU converters (Windows code page 932:
/// Shift_JIS with the NEC and IBM extensions, "～" as U+FF5E, "\" as U+005C).
inline constexpr const char* kCp932 = "CP932";

/// The separator of several values in one cell, as Google writes them; the import splits at it,
/// and the vCard preview and the CSV export join with it, so a file reads back as it was written.
inline const QString kValueSeparator = QStringLiteral(" ::: ");

/// Writes text in CP932. Qt's converters keep their error flag once it is set, so a converter that
/// has met a character without a code is replaced by a fresh one; such characters are rare.
class Cp932Encoder {
  public:
    Cp932Encoder();
    /// Appends the encoded text and returns true when every character has a code; otherwise
    /// appends nothing and returns false.
    bool tryAppend(QStringView text, QByteArray& out);
    /// Appends the encoded text with "?" for every character that has no code, and returns how
    /// many characters were written as "?".
    int appendReplacing(QStringView text, QByteArray& out);

  private:
    void renew();
    std::optional<QStringEncoder> enc_;
};

/// Reads CP932 text. Bytes that do not form a character of the code page are read as U+FFFD.
class Cp932Decoder {
  public:
    Cp932Decoder();
    /// The decoded text, and whether every byte decoded cleanly.
    QString decode(QByteArrayView bytes, bool* clean);

  private:
    QString decodeReplacing(QByteArrayView bytes);
    void renew();
    std::optional<QStringDecoder> dec_;
};

/// How a file is to be read: in the encoding detectEncoding() finds, or in the one the user picked
/// (in the order of the mapping window's encoding box).
enum class EncodingChoice { Auto, Cp932, Utf8, Utf16, Windows1252 };

/// The encoding the bytes are read in for choice: the detected one for Auto; UTF-16 takes its byte
/// order from the mark, and is little-endian (as Windows writes it) without one.
TextEncoding encodingFor(QByteArrayView bytes, EncodingChoice choice);

/// Whether CR, LF, comma and quote are single bytes of their own in the encoding, so lines can be
/// split on bytes: all but UTF-16.
bool splitsOnBytes(TextEncoding encoding);

/// UTF-16 bytes (without their mark) as UTF-8, for the readers that split lines on bytes; bytes
/// that do not decode become U+FFFD.
QByteArray utf16AsUtf8(QByteArrayView bytes, TextEncoding encoding);

/// Decodes a line (or a whole text) of an encoding that splits on bytes; clean says whether every
/// byte decoded. A UTF-8 mark is not taken off here.
QString decodeBytes(QByteArrayView bytes, TextEncoding encoding, Cp932Decoder& cp932, bool* clean);

/// The length of the byte-order mark the text starts with when it is read in encoding (0 for none).
qsizetype markLength(QByteArrayView bytes, TextEncoding encoding);

/// The lines of a text file, decoded.
struct DecodedLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Cp932;
    /// The number of lines that held bytes which could not be decoded (shown as U+FFFD), and the
    /// line number (from 1) of the first of them; 0 when there is none.
    int badLines = 0;
    int firstBadLine = 0;
    /// A quoted field that is never closed: the file line it opens on (0 when there is none), and
    /// the index of the first line read without quoting from there on (-1 when none); see splitLines.
    int unclosedQuoteLine = 0;
    qsizetype plainFrom = -1;
};

/// Decodes a whole file into its lines (see splitLines), without a UTF-8 byte-order mark when it is
/// read as UTF-8.
DecodedLines decodeLines(QByteArrayView bytes, EncodingChoice choice = EncodingChoice::Auto);

}  // namespace transfer
