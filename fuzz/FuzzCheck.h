#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdio>
#include <cstdlib>

// A property that fails ends the run the way a sanitizer report does, so libFuzzer keeps the
// input that broke it.
#define FUZZ_CHECK(cond)                                                                            \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

namespace fuzz {

inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// The input read as UTF-8 text; bytes that are no UTF-8 become U+FFFD.
inline QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(bytesOf(data, size));
}

}  // namespace fuzz
