#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace store {

class Database;

/// Makes a new data file with the six tables and the two position rows. The file is built under
/// a temporary name and renamed into place only when complete, so a failed first start leaves no
/// half-made data file behind.
std::unique_ptr<Database> createDataFile(const QString& path, const QByteArray& key);
inline std::unique_ptr<Database> createDataFile(const QString& path, const QString& key) {
    return createDataFile(path, key.toUtf8());
}

/// Throws store::Error when an opened file lacks one of the six tables (an empty or a foreign
/// SQLite file keyed with our password).
void verifySchema(Database& db);

/// Adds the tables that later versions keep beside the six (the sync state, the trash and
/// the undo list) to a file that lacks
/// them, in one transaction; the six tables are left as they are. Writes nothing when all exist.
void addMissingTables(Database& db);

/// For a file opened read-only: the tables that reading the file writes to (the settings, the
/// selection and the tree's node mirror) get copies in memory under the same names, which hide
/// the file's own, so the list, the tree and the selection work and nothing reaches the file.
void shadowWorkingTables(Database& db);

/// Reads every page of the file once (PRAGMA quick_check), so damage anywhere is found at the
/// start and not halfway through some later change. Throws store::Error when a page cannot be
/// decrypted or the structure is broken. Writes nothing.
void verifyPages(Database& db);

}  // namespace store
