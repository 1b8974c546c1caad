#include "store/Database.h"

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <optional>

#include "store/Blank.h"
#include "store/CipherKey.h"
#include "store/Error.h"
#include "store/TextRules.h"
#include "text/Utf8.h"

namespace store {

static_assert(kNotADatabase == SQLITE_NOTADB);

namespace {

// The page cache is large enough for a file of 100,000 addresses, so refilling the list does not
// decrypt the same pages again (negative values are KiB).
constexpr const char* kCacheSize = "PRAGMA cache_size = -65536";
// The cache while a read passes once through the file: enough for the tree's inner pages.
constexpr const char* kOnePassCacheSize = "PRAGMA cache_size = -2048";
constexpr const char* kPageSize = "PRAGMA cipher_page_size = 4096";
// A tool that holds the file for a moment (a shell, a copy) is waited for instead of failing at once.
constexpr int kBusyTimeoutMs = 3000;

// Resets a statement when the call that used it ends, however it ends, so the cached statement
// can be run again and holds no read lock; then the texts bound to it go (the ones above mark, as
// a statement run while another one's rows are read binds its texts above that one's).
struct ResetOnExit {
    sqlite3_stmt* stmt;
    std::vector<QByteArray>& texts;
    size_t mark = texts.size();
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        texts.resize(mark);
    }
};

// A column's text with every character it was stored with, a U+FEFF at its start too.
QString columnText(sqlite3_stmt* stmt, int i) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    if (!bytes) return {};
    return text::fromUtf8(QByteArrayView(bytes, sqlite3_column_bytes(stmt, i)));
}

Value columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, i));
        case SQLITE_NULL:
            return Value();
        default:
            return Value(columnText(stmt, i));
    }
}

void runPragma(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw Error(rc, message);
    }
}

// The key SQLCipher is handed for an existing file, to open it or to re-key it: a passphrase
// becomes the page key it derives to, with the file's salt, so that SQLCipher does not derive it
// itself at twice the cost. A re-key keeps the salt, so the new passphrase derives to this key
// over it. A raw key (x'...') goes as it is, and so does a passphrase of a file too short to hold
// a salt, which SQLCipher then treats as it always did.
struct PageKeyText {
    QByteArray text;
    bool derived = false;  // text is ours to wipe; otherwise it is the caller's key
    PageKeyText(const QString& path, const QByteArray& key) : text(key) {
        if (key.isEmpty() || isRawKeyText(key)) return;
        const std::optional<QByteArray> salt = cipherSalt(path);
        if (!salt) return;
        QByteArray pageKey = derivePageKey(key, *salt);
        text = rawKeyText(pageKey);
        derived = true;
        OPENSSL_cleanse(pageKey.data(), static_cast<size_t>(pageKey.size()));
    }
    ~PageKeyText() {
        if (derived) OPENSSL_cleanse(text.data(), static_cast<size_t>(text.size()));
    }
};

}  // namespace

std::unique_ptr<Database> Database::open(const QString& path, const QByteArray& key) {
    if (!QFile::exists(path)) throw Error(SQLITE_CANTOPEN, "file not found: " + path.toStdString());
    return openWith(path, PageKeyText(path, key).text, SQLITE_OPEN_READWRITE);
}

std::unique_ptr<Database> Database::openReadOnly(const QString& path, const QByteArray& key) {
    if (!QFile::exists(path)) throw Error(SQLITE_CANTOPEN, "file not found: " + path.toStdString());
    auto db = openWith(path, PageKeyText(path, key).text, SQLITE_OPEN_READONLY);
    runPragma(db->db_, "PRAGMA temp_store = MEMORY");
    return db;
}

bool Database::isReadOnly() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void Database::proveWritable() {
    if (isReadOnly()) throw Error(SQLITE_READONLY, "attempt to write a readonly database");
    runPragma(db_, "BEGIN IMMEDIATE");
    try {
        // Changing a page makes the journal and writes the page's old content to it at once, which
        // needs the directory and the disk; the rollback then leaves the data file's bytes as they were.
        runPragma(db_, "INSERT INTO パラメータ (コード,値) VALUES('','')");
    } catch (const Error&) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    runPragma(db_, "ROLLBACK");
}

void Database::rekey(const QByteArray& key) {
    if (!db_) throw Error(SQLITE_MISUSE, "database is closed");
    // SQLCipher rewrites the pages in one write transaction of its own and rolls it back on failure;
    // the rollback journal holds every page as it was, so a kill is undone at the next open. The new
    // key never carries a salt of its own: SQLCipher would put that salt in the journal's copy of the
    // first page too, and a rolled-back file would then hold the old pages under a salt that no
    // longer derives their key.
    const PageKeyText text(QFile::decodeName(sqlite3_db_filename(db_, "main")), key);
    const int rc = sqlite3_rekey(db_, text.text.constData(), static_cast<int>(text.text.size()));
    if (rc != SQLITE_OK) fail(rc);
    runPragma(db_, "SELECT count(*) FROM sqlite_master");
}

std::unique_ptr<Database> Database::create(const QString& path, const QByteArray& key) {
    if (QFile::exists(path)) throw Error(SQLITE_CANTOPEN, "file exists: " + path.toStdString());
    auto db = openWith(path, NewFileKey(key).createText(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Only the user may read the file. It is still empty here, and SQLite gives its journal the
    // same mode when the first write makes one.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(SQLITE_CANTOPEN, "cannot set the permissions of " + path.toStdString());
    return db;
}

std::unique_ptr<Database> Database::openInMemoryWithSqliteTextRules() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(":memory:", &raw);
    std::unique_ptr<Database> db(new Database(raw));
    if (rc != SQLITE_OK) db->fail(rc);
    return db;
}

std::unique_ptr<Database> Database::openWith(const QString& path, const QByteArray& k, int flags) {
    sqlite3* raw = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // A connection is used by one thread at a time, so it goes without SQLite's own lock, which
    // would be taken and given back in every call (ten for each row of the start-up's read).
    int rc = sqlite3_open_v2(file.constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> db(new Database(raw));
    if (rc != SQLITE_OK) db->fail(rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // The key goes through the C API, never into SQL text.
    // An empty key means a plain file (only tests make one, to see that it is refused).
    if (!k.isEmpty()) {
        rc = sqlite3_key(raw, k.constData(), static_cast<int>(k.size()));
        if (rc != SQLITE_OK) db->fail(rc);
    }
    // LIKE and NOCASE that read a text to its end, NULs included.
    installTextRules(raw);
    runPragma(raw, kPageSize);
    runPragma(raw, kCacheSize);
    // The first read proves the key: a wrong key or a file that is not ours fails here with
    // "file is not a database", before anything is written.
    runPragma(raw, "SELECT count(*) FROM sqlite_master");
    return db;
}

Database::~Database() {
    close();
}

void Database::shrinkMemory() {
    execute(QStringLiteral("PRAGMA shrink_memory"));
}

std::int64_t Database::cachedBytes() const {
    int used = 0, highest = 0;
    if (!db_ || sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK) return 0;
    return used;
}

Database::OnePass::OnePass(Database& db) : db_(db) {
    if (!db.db_) throw Error(SQLITE_MISUSE, "database is closed");
    const std::int64_t fileBytes = db.queryFirst(QStringLiteral("PRAGMA page_count"))[0].toInt() *
                                   db.queryFirst(QStringLiteral("PRAGMA page_size"))[0].toInt();
    small_ = db.cachedBytes() < fileBytes / 4;
    if (small_) runPragma(db.db_, kOnePassCacheSize);
}

Database::OnePass::~OnePass() {
    if (small_ && db_.db_) sqlite3_exec(db_.db_, kCacheSize, nullptr, nullptr, nullptr);
}

void Database::close() {
    for (sqlite3_stmt* stmt : std::as_const(cache_)) sqlite3_finalize(stmt);
    cache_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Database::fail(int code) const {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw Error(code, message);
}

// The cache is looked up by the text itself, which most callers hold as a constant, so a statement
// run again costs no conversion.
sqlite3_stmt* Database::prepare(const QString& sql) {
    if (!db_) throw Error(SQLITE_MISUSE, "database is closed");
    if (auto it = cache_.constFind(sql); it != cache_.constEnd()) return it.value();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    cache_.insert(sql, stmt);
    return stmt;
}

// The texts' UTF-8 stays in boundTexts_ until the statement is reset, so SQLite reads it where it
// is instead of copying every value once more; the list keeps its room from one statement to the next.
void Database::bind(sqlite3_stmt* stmt, const Params& params) {
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt))
        throw Error(SQLITE_RANGE, "wrong number of parameters for: " + std::string(sqlite3_sql(stmt)));
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const auto& v = params[static_cast<size_t>(i)].v_;
        int rc = SQLITE_OK;
        if (auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, i + 1, *n);
        } else if (auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, i + 1, *d);
        } else if (auto* s = std::get_if<QString>(&v); s && *s == kBlank) {
            // The blank marker fills most empty columns of a bulk write; it needs no bytes of its own.
            rc = sqlite3_bind_text(stmt, i + 1, " ", 1, SQLITE_STATIC);
        } else if (s) {
            const QByteArray& utf8 = boundTexts_.emplace_back(storedUtf8(*s));
            rc = sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
        } else if (auto* t = std::get_if<StoredText>(&v)) {
            // params outlive the statement's run
            rc = sqlite3_bind_text(stmt, i + 1, t->bytes.constData() + t->from, static_cast<int>(t->size),
                                   SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_null(stmt, i + 1);
        }
        if (rc != SQLITE_OK) fail(rc);
    }
}

int Database::execute(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = prepare(sql);
    ResetOnExit reset{stmt, boundTexts_};
    bind(stmt, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(rc);
    return sqlite3_changes(db_);
}

Rows Database::query(const QString& sql, const Params& params) {
    Rows rows;
    forEach(sql, params, [&rows](const Cursor& c) {
        const int n = c.columnCount();
        Row row;
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(c.value(i));
        rows.push_back(std::move(row));
    });
    return rows;
}

void Database::forEach(const QString& sql, const Params& params, const std::function<void(const Cursor&)>& fn) {
    sqlite3_stmt* stmt = prepare(sql);
    ResetOnExit reset{stmt, boundTexts_};
    bind(stmt, params);
    const Cursor cursor(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) fn(cursor);
    if (rc != SQLITE_DONE) fail(rc);
}

int Cursor::columnCount() const {
    return sqlite3_column_count(stmt_);
}

Value Cursor::value(int i) const {
    return columnValue(stmt_, i);
}

QString Cursor::text(int i) const {
    return columnText(stmt_, i);
}

QByteArrayView Cursor::utf8(int i) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!text) return {};
    return {text, sqlite3_column_bytes(stmt_, i)};
}

std::int64_t Cursor::integer(int i) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i));
}

char16_t* decodeText(QByteArrayView bytes, char16_t* out) {
    return text::fromUtf8(bytes, out);
}

Row Database::queryFirst(const QString& sql, const Params& params) {
    Rows rows = query(sql, params);
    return rows.empty() ? Row{} : std::move(rows.front());
}

std::int64_t Database::lastInsertId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

}  // namespace store
