/*
 * Gives a test a throwaway program folder and short helpers to fill and inspect it. createDb and
 * openDb share one password, so a file made by the first can be reopened by the second, which
 * needs it to exist. The query helpers turn values into text so that tests can compare plain
 * strings.
 */
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "store/Blank.h"
#include "store/Schema.h"

namespace testing_support {
namespace {
const QString kDefaultPassword = QStringLiteral("Rk4Tp8Nw2Q");
}

// path_ is initialised from dir_, so dir_ must stay declared before it.
TempDataDir::TempDataDir() : path_(dir_.path()) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary directory");
}

QString TempDataDir::file(const QString& name) const {
    return QDir(path_).filePath(name);
}

std::unique_ptr<store::Database> TempDataDir::createDb() const {
    return store::createDataFile(dataFile(), kDefaultPassword);
}

std::unique_ptr<store::Database> TempDataDir::openDb() const {
    return store::Database::open(dataFile(), kDefaultPassword);
}

std::int64_t insertAddress(store::Database& db, const QString& name, const QString& address, const QString& reading,
                           const QString& folderSet) {
    db.execute(QStringLiteral("INSERT INTO メール (名前,アドレス,ふりがな,キー) VALUES(?,?,?,?)"),
               {store::orBlank(name), store::orBlank(address), store::orBlank(reading), store::orBlank(folderSet)});
    return db.lastInsertId();
}

// The ASSERT macros need a void function and leave only this one; the calling test runs on after a
// failure.
void writeSettingsFile(const TempDataDir& dir, const QByteArray& text) {
    QFile ini(dir.file(QStringLiteral("pellund.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ASSERT_EQ(ini.write(text), text.size());
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A row holding 1 and A becomes "1|A". Cells are not escaped, so a "|" inside a value looks like a
// separator.
QStringList queryRows(store::Database& db, const QString& sql) {
    QStringList out;
    for (const store::Row& r : db.query(sql)) {
        QStringList cells;
        for (const store::Value& v : r) cells.append(v.toText());
        out.append(cells.join(u'|'));
    }
    return out;
}

// Reads the first column of the first row. An empty result can mean no row or an empty value.
QString scalar(store::Database& db, const QString& sql, const store::Params& params) {
    store::Row row = db.queryFirst(sql, params);
    return row.empty() ? QString() : row[0].toText();
}

}  // namespace testing_support
