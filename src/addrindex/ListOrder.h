#pragma once

#include <QStringView>
#include <cstdint>
#include <vector>

struct UCollator;

namespace addrindex {

/// The order of the address list as a Japanese reader expects it: by the reading in gojūon order
/// (hiragana, katakana and their widths side by side, a voiced mark a lesser difference than the
/// kana itself, Latin readings alphabetical), then by the name, then by the address; an address
/// without a reading comes after all that have one. Keys are byte strings compared with memcmp.
class ListOrder {
  public:
    ListOrder();
    ~ListOrder();
    ListOrder(const ListOrder&) = delete;
    ListOrder& operator=(const ListOrder&) = delete;

    /// Appends the sort key of one address to out.
    void appendKey(QStringView reading, QStringView name, QStringView address, std::vector<std::uint8_t>& out);

  private:
    void appendTextKey(QStringView text, std::vector<std::uint8_t>& out);

    UCollator* collator_ = nullptr;
};

/// True when a reading counts as none: empty or only spaces (the blank marker).
bool isNoReading(QStringView reading);

}  // namespace addrindex
