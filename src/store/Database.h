#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

/// The current row of a running SELECT, read column by column without copying the whole row.
class Cursor {
  public:
    explicit Cursor(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int columnCount() const;
    Value value(int i) const;
    /// The column as text; null gives the empty text.
    QString text(int i) const;
    /// The column's text as the file holds it, UTF-8, valid until the next row; null gives an empty
    /// view. For a bulk read that decodes the texts elsewhere, with decodeText().
    QByteArrayView utf8(int i) const;
    /// The column as an integer: null and non-numeric texts give 0.
    std::int64_t integer(int i) const;

  private:
    sqlite3_stmt* stmt_;
};

/// Writes the text of a column's bytes from Cursor::utf8() to out, as Cursor::text() decodes them,
/// and returns the end; out has room for bytes.size() units, as no UTF-8 is shorter than its UTF-16.
char16_t* decodeText(QByteArrayView bytes, char16_t* out);

/// The one connection to an encrypted data file.
///
/// A connection is used by one thread at a time (it has no lock of its own); another thread that
/// needs the file works on what this one read, or opens a connection of its own.
///
/// Every runtime value goes in as a bound parameter; statements are prepared once per SQL text
/// and kept for the life of the connection.
class Database {
  public:
    /// Opens an existing file for reading and writing with the given key and proves the key with
    /// a read. Throws Error (SQLITE_NOTADB for a wrong key, a damaged or a foreign file).
    static std::unique_ptr<Database> open(const QString& path, const QByteArray& key);
    static std::unique_ptr<Database> open(const QString& path, const QString& key) { return open(path, key.toUtf8()); }
    /// Opens an existing file for reading only (the file cannot be written, or another program
    /// holds it). Temporary tables live in memory, as nothing may be written beside the file.
    static std::unique_ptr<Database> openReadOnly(const QString& path, const QByteArray& key);
    /// Creates a new encrypted file at path (which must not exist) and opens it. A passphrase is
    /// derived here over a new salt (NewFileKey); the file is the one SQLCipher would make from it.
    static std::unique_ptr<Database> create(const QString& path, const QByteArray& key);
    static std::unique_ptr<Database> create(const QString& path, const QString& key) {
        return create(path, key.toUtf8());
    }
    /// A new database in memory, unencrypted, that compares texts with SQLite's own LIKE and
    /// NOCASE instead of ours (store/TextRules.h), so tests can hold ours against SQLite's.
    static std::unique_ptr<Database> openInMemoryWithSqliteTextRules();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs one INSERT, UPDATE, DELETE or PRAGMA and returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    /// Runs one SELECT and returns all its rows.
    Rows query(const QString& sql, const Params& params = {});
    /// Runs one SELECT and hands each row to fn as it is read; for long results that are turned
    /// into something else at once (a grid, a file), so no copy of the rows is kept.
    void forEach(const QString& sql, const Params& params, const std::function<void(const Cursor&)>& fn);
    /// The first row of a SELECT, or an empty row when the result is empty.
    Row queryFirst(const QString& sql, const Params& params = {});
    /// The rowid of the last row inserted on this connection.
    std::int64_t lastInsertId() const;
    /// Hands the connection's page cache back to the heap (a bulk read filled it with pages that
    /// no later read needs).
    void shrinkMemory();
    /// Bytes of pages the connection's cache holds now.
    std::int64_t cachedBytes() const;

    /// Lives while a read passes once through most of the file. When the page cache holds little
    /// of the file (no earlier pass left its pages there), it stays small until the pass ends:
    /// pages read once are not read again. When it holds much, the read finds those pages and the
    /// cache is left as it is.
    class OnePass {
      public:
        explicit OnePass(Database& db);
        ~OnePass();
        OnePass(const OnePass&) = delete;
        OnePass& operator=(const OnePass&) = delete;

      private:
        Database& db_;
        bool small_ = false;
    };

    /// Finishes every statement and closes the file. Further calls throw. Safe to call twice.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    /// Whether SQLite opened the file for reading only (it does so by itself for a read-only file).
    bool isReadOnly() const;
    /// Changes a row in a transaction of its own and rolls it back, so that a file that cannot be written
    /// (read-only, on a full disk or in a read-only directory, locked by another program) fails here
    /// rather than in the middle of the user's work. Throws Error; the file is then as it was.
    void proveWritable();
    /// Encrypts every page with a new key (a passphrase, or a raw key from rawKeyText()) in one
    /// transaction, and proves it with a read: a failure, or a kill at any moment, leaves the file
    /// with the old key on every page. The file keeps its salt; a passphrase's page key is derived
    /// here over it. Throws Error.
    void rekey(const QByteArray& key);

    /// The raw handle, for store/ code only (transactions, schema).
    sqlite3* handle() const { return db_; }

  private:
    explicit Database(sqlite3* db) : db_(db) {}
    static std::unique_ptr<Database> openWith(const QString& path, const QByteArray& key, int flags);
    sqlite3_stmt* prepare(const QString& sql);
    void bind(sqlite3_stmt* stmt, const Params& params);
    [[noreturn]] void fail(int code) const;

    sqlite3* db_;
    QHash<QString, sqlite3_stmt*> cache_;
    // The UTF-8 of the texts bound to the statements running now, innermost last.
    std::vector<QByteArray> boundTexts_;
};

}  // namespace store
