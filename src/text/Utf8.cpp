#include "text/Utf8.h"

#include <QStringDecoder>

namespace text {

QString fromUtf8(QByteArrayView bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes);
    QStringDecoder keepingMarks(QStringConverter::Utf8,
                                QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return keepingMarks(bytes);
}

}  // namespace text
