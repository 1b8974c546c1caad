#pragma once

#include <QByteArrayView>
#include <QString>

namespace text {

/// UTF-8 bytes as a text with every character they hold. QString::fromUtf8 takes a U+FEFF at the
/// start for a byte-order mark and drops it; a value read from a file, a column or a terminal keeps
/// it, so that what was written is what is read.
QString fromUtf8(QByteArrayView bytes);

/// The same text written to out, which has room for bytes.size() units (no UTF-8 is shorter than
/// its UTF-16); returns the end.
char16_t* fromUtf8(QByteArrayView bytes, char16_t* out);

}  // namespace text
