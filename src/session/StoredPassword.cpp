#include "session/StoredPassword.h"

#include <QStringDecoder>

#include "session/PasswordDigest.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace session {
namespace {

const QString kSelectPassword = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kDeletePassword = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'パスワード' ;");
// The stored bytes as they are: the column's text would hide bytes that are no UTF-8.
const QString kSelectPasswordBytes = QStringLiteral("SELECT hex(値) FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kInsertPassword = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)");

// Delete and insert go together: a failure between them must not leave the program unprotected.
void replaceRow(store::Database& db, const QString& digest) {
    store::Transaction tx(db);
    db.execute(kDeletePassword);
    if (!digest.isEmpty()) db.execute(kInsertPassword, {digest});
    tx.commit();
}

// A value that a typed password can be checked against: text (a null or empty one cannot be typed,
// the box refuses an empty password), and when it is a digest, one libsodium can check in time.
bool storedValueIsSound(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    const bool sound = !utf8.hasError() && !text.isEmpty() && (!isDigest(text) || digestIsSound(text));
    wipe(text);
    return sound;
}

}  // namespace

PasswordSetting passwordSetting(store::Database& db) {
    QByteArray hex, bytes;
    {
        const store::Row row = db.queryFirst(kSelectPasswordBytes);
        if (row.empty()) return PasswordSetting::None;
        hex = row[0].toText().toLatin1();
    }
    bytes = QByteArray::fromHex(hex);
    const bool sound = storedValueIsSound(bytes);
    wipe(hex);
    wipe(bytes);  // a clear value is the password itself
    return sound ? PasswordSetting::Set : PasswordSetting::Damaged;
}

bool passwordIsSet(store::Database& db) {
    return !db.queryFirst(kSelectPassword).empty();
}

void storePassword(store::Database& db, const QString& password) {
    replaceRow(db, password.isEmpty() ? QString() : digestPassword(password));
}

bool checkPassword(store::Database& db, const QString& typed) {
    QString stored;
    {
        const store::Row row = db.queryFirst(kSelectPassword);
        if (row.empty()) return false;
        stored = row[0].toText();
    }  // the row's copy is gone, so wipe() below reaches the only one
    const bool match = passwordMatches(stored, typed);
    if (match && needsFreshDigest(stored)) replaceRow(db, digestPassword(typed));
    wipe(stored);  // a clear value is the password itself
    return match;
}

}  // namespace session
