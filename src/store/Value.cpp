/*
 * Converts whichever alternative a value holds to text or integer, with toBool resting on toInt.
 */
#include "store/Value.h"

#include "text/Utf8.h"

namespace store {

QString Value::toText() const {
    if (auto* s = std::get_if<QString>(&v_)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return QString::number(*i);
    if (auto* d = std::get_if<double>(&v_)) return QString::number(*d);
    if (auto* t = std::get_if<StoredText>(&v_)) return text::fromUtf8(t->view());
    return {};
}

std::int64_t Value::toInt() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    // Cuts toward zero: 2.9 gives 2, and 0.5 gives 0, which toBool reads as false.
    if (auto* d = std::get_if<double>(&v_)) return static_cast<std::int64_t>(*d);
    // The whole trimmed text must be an integer: "12a" gives 0.
    if (auto* s = std::get_if<QString>(&v_)) return s->trimmed().toLongLong();
    if (std::holds_alternative<StoredText>(v_)) return toText().trimmed().toLongLong();
    return 0;
}

bool Value::toBool() const {
    return toInt() != 0;
}

}  // namespace store
