#pragma once

// Expected file contents in the program's file encoding.

#include <QByteArray>
#include <QString>

#include "transfer/CsvText.h"

namespace testing_support {

/// The text in CP932 (Shift_JIS), as the import reads and the export writes it; a character
/// without a code becomes "?".
inline QByteArray cp932(const QString& text) {
    transfer::Cp932Encoder encoder;
    QByteArray out;
    encoder.appendReplacing(text, out);
    return out;
}

}  // namespace testing_support
