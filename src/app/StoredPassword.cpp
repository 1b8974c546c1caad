#include "app/StoredPassword.h"

#include "app/PasswordDigest.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace app {
namespace {

const QString kSelectPassword = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kDeletePassword = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kInsertPassword = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)");

// Delete and insert go together: a failure between them must not leave the program unprotected.
void replaceRow(store::Database& db, const QString& digest) {
    store::Transaction tx(db);
    db.execute(kDeletePassword);
    if (!digest.isEmpty()) db.execute(kInsertPassword, {digest});
    tx.commit();
}

}  // namespace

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

}  // namespace app
