#pragma once

#include <QString>
#include <memory>

namespace store {

class Database;

/// Makes a new data file with the six tables and the two position rows. The file is built under
/// a temporary name and renamed into place only when complete, so a failed first start leaves no
/// half-made data file behind.
std::unique_ptr<Database> createDataFile(const QString& path, const QString& key);

/// Throws store::Error when an opened file lacks one of the six tables (an empty or a foreign
/// SQLite file keyed with our password).
void verifySchema(Database& db);

}  // namespace store
