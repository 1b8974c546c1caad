#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

namespace store {

/// A text in the UTF-8 form the data file stores it (storedUtf8), made ahead where that is cheap,
/// such as on the threads that read an import's lines; it is bound as it is. It is the bytes from
/// `from` on, `size` of them, so the texts of one row can share one piece of memory.
struct StoredText {
    QByteArray bytes;
    qsizetype from = 0;
    qsizetype size = 0;
    QByteArrayView view() const { return QByteArrayView(bytes).sliced(from, size); }
    bool operator==(const StoredText& o) const { return view() == o.view(); }
};

/// One value of a row or one bound parameter: null, an integer, a real or a text.
/// Booleans are stored as the integers 0 and 1.
class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(StoredText v) : v_(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }

    /// The value as text: null gives the empty text, numbers their decimal form.
    QString toText() const;
    /// The value as an integer: null and non-numeric texts give 0.
    std::int64_t toInt() const;
    /// True only for a non-zero number or a text that reads as one; null is false.
    bool toBool() const;

    bool operator==(const Value& o) const = default;

  private:
    friend class Database;
    std::variant<std::monostate, std::int64_t, double, QString, StoredText> v_;
};

using Row = std::vector<Value>;
using Rows = std::vector<Row>;
using Params = std::vector<Value>;

}  // namespace store
