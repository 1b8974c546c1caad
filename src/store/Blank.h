#pragma once

#include <QString>

#include "store/Value.h"

namespace store {

/// Stored instead of an empty text in the address, roster and rename-log columns.
inline const QString kBlank = QStringLiteral(" ");

/// The text to store for what the user typed: the blank marker for an empty text.
inline QString orBlank(const QString& text) {
    return text.isEmpty() ? kBlank : text;
}

/// The text an edit field shows for a stored value: empty for null and for the blank marker.
inline QString fieldText(const Value& v) {
    if (v.isNull()) return {};
    QString t = v.toText();
    return t == kBlank ? QString() : t;
}

/// True for a stored value that means "nothing": null or the blank marker.
inline bool isNullOrBlank(const Value& v) {
    return v.isNull() || v.toText() == kBlank;
}

}  // namespace store
