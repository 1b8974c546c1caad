/*
 * Decodes UTF-8 into UTF-16 so that a leading U+FEFF survives as a character.
 */
#include "text/Utf8.h"

#include <QStringDecoder>

namespace text {
namespace {

QStringDecoder keepingMarks() {
    return QStringDecoder(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}

}  // namespace

QString fromUtf8(QByteArrayView bytes) {
    // Only a leading mark would be dropped by QString::fromUtf8, so all other input takes the
    // direct call.
    if (!bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes);
    QStringDecoder decoder = keepingMarks();
    return decoder.decode(bytes);
}

char16_t* fromUtf8(QByteArrayView bytes, char16_t* out) {
    if (bytes.isEmpty()) return out;
    QStringDecoder decoder = keepingMarks();
    return reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(out), bytes));
}

}  // namespace text
