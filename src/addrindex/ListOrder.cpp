#include "addrindex/ListOrder.h"

#include <unicode/ucol.h>

#include <stdexcept>

namespace addrindex {

bool isNoReading(QStringView reading) {
    return reading.trimmed().isEmpty();
}

ListOrder::ListOrder() {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("ja", &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("no Japanese collation: ") + u_errorName(status));
}

ListOrder::~ListOrder() {
    ucol_close(collator_);
}

// An ICU sort key ends with a zero byte and holds no other, so keys joined with their zeros compare
// field by field: a shorter field sorts before a longer one it begins.
void ListOrder::appendTextKey(QStringView text, std::vector<std::uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + 64);
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    int32_t needed = ucol_getSortKey(collator_, chars, length, out.data() + start, 64);
    if (needed > 64) {
        out.resize(start + static_cast<size_t>(needed));
        needed = ucol_getSortKey(collator_, chars, length, out.data() + start, needed);
    }
    out.resize(start + static_cast<size_t>(needed));
}

void ListOrder::appendKey(QStringView reading, QStringView name, QStringView address, std::vector<std::uint8_t>& out) {
    const bool none = isNoReading(reading);
    out.push_back(none ? 2 : 1);
    if (!none) appendTextKey(reading, out);
    appendTextKey(name, out);
    appendTextKey(address, out);
}

}  // namespace addrindex
