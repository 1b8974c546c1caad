#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace transfer {

enum class TextEncoding { Cp932, Utf8 };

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

/// Which encoding a file is read in. A UTF-8 byte-order mark decides; text of ASCII only is
/// CP932 (it reads the same either way). Otherwise the sample is decoded both ways: an encoding in
/// which it does not decode loses to one in which it does; when both decode, the reading that
/// scores higher as text wins (half-width katakana such as "ﾐｷ", whose CP932 bytes are valid UTF-8
/// as well, stays CP932), and on a tie uchardet decides.
TextEncoding detectEncoding(QByteArrayView bytes);

}  // namespace transfer
