#pragma once

// The small files in tests/transfer/data, made in the layouts other programs write.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

/// The bytes of tests/transfer/data/<name>; the test fails when the file cannot be read.
inline QByteArray csvTestData(const char* name) {
    QFile f(QStringLiteral(PELLUND_CSV_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

}  // namespace testing_support
