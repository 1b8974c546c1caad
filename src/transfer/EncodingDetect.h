#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace transfer {

/// The encodings a contact file comes in. UTF-16 is told apart from the others only by its
/// byte-order mark (or picked by hand); Windows-1252 (Western European) only when picked.
enum class TextEncoding { Cp932, Utf8, Utf16Le, Utf16Be, Windows1252 };

/// The byte-order mark the bytes start with, and its length: UTF-8, UTF-16 LE or BE; nullopt when none.
struct ByteOrderMark {
    TextEncoding encoding;
    qsizetype length;
};
std::optional<ByteOrderMark> byteOrderMark(QByteArrayView bytes);

/// Whether every byte is ASCII (such a file reads the same in every encoding but UTF-16).
bool isAscii(QByteArrayView bytes);

/// The lines of bytes that hold non-ASCII bytes, joined by LF, until about sampleBytes of them
/// are found: the only part of a file in which the encodings differ. Lines are cut at CR and LF,
/// which are single bytes in both encodings, so no character is split.
QByteArray encodingSample(QByteArrayView bytes, qsizetype sampleBytes = 64 * 1024);

/// How much decoded text looks like text people write: Japanese (kanji, kana, full-width forms),
/// Latin letters with accents, runs of Greek or Cyrillic, common symbols. Characters that stand
/// where no writer puts them (control codes, private-use or replacement characters, a lone
/// Cyrillic letter, half-width katakana inside a Latin word or among kanji) count against it.
/// The score is weighed by the bytes each character took in encoding, so two readings of the
/// same bytes compare fairly.
int textScore(QStringView text, TextEncoding encoding);

/// Which encoding a file is read in. A byte-order mark decides; text of ASCII only is UTF-8 (it
/// reads the same either way). Otherwise the sample is decoded both ways, and an encoding in which
/// it does not decode loses to one in which it does. When both decode, UTF-8 wins, since CP932
/// text that is also valid UTF-8 is rare and short, unless
/// - the UTF-8 reading is no text anyone writes (it scores below zero: lone letters of mixed
///   scripts, control codes) while the CP932 reading is (half-width katakana such as "ﾐｷ", whose
///   CP932 bytes read as a lone Cyrillic "з"), or
/// - uchardet takes the sample for Shift_JIS and the CP932 reading scores higher as text.
/// So a short UTF-8 file with one rarer letter ("ʤ", "…") stays UTF-8.
TextEncoding detectEncoding(QByteArrayView bytes);

}  // namespace transfer
