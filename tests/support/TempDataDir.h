#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "store/Database.h"

namespace testing_support {

/// A temporary program directory. data.mdb is made on demand with the default database password.
class TempDataDir {
  public:
    TempDataDir();
    const QString& path() const { return path_; }
    QString file(const QString& name) const;
    QString dataFile() const { return file(QStringLiteral("data.mdb")); }

    /// Creates a fresh data.mdb (the same schema the program makes at its first start) and opens it.
    std::unique_ptr<store::Database> createDb() const;
    /// Opens the existing data.mdb with the default password.
    std::unique_ptr<store::Database> openDb() const;

  private:
    QTemporaryDir dir_;
    QString path_;
};

/// Inserts an address and returns its ID. Empty texts are stored as the blank marker, as the program does.
std::int64_t insertAddress(store::Database& db, const QString& name, const QString& address,
                           const QString& reading = {}, const QString& folderSet = {});

/// The raw bytes of a file (empty when it does not exist).
QByteArray fileBytes(const QString& path);

/// Writes pellund.ini into dir with exactly these bytes; the test fails when it cannot.
void writeSettingsFile(const TempDataDir& dir, const QByteArray& text);

/// The one value of a single-value query, as text (empty when there is no row).
QString scalar(store::Database& db, const QString& sql, const store::Params& params = {});

/// Every row of a query as its values' texts joined by "|", in the order the query gives.
QStringList queryRows(store::Database& db, const QString& sql);

}  // namespace testing_support
