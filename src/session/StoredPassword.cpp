#include "session/StoredPassword.h"

#include <QStringDecoder>

#include "book/Settings.h"
#include "session/PasswordDigest.h"

namespace session {
namespace {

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
        std::optional<QString> text = book::storedPasswordHex(db);
        if (!text) return PasswordSetting::None;
        hex = text->toLatin1();
    }
    bytes = QByteArray::fromHex(hex);
    const bool sound = storedValueIsSound(bytes);
    wipe(hex);
    wipe(bytes);  // a clear value is the password itself
    return sound ? PasswordSetting::Set : PasswordSetting::Damaged;
}

void storePassword(store::Database& db, const QString& password) {
    book::replaceStoredPassword(db, password.isEmpty() ? QString() : digestPassword(password));
}

bool checkPassword(store::Database& db, const QString& typed) {
    QString stored;
    {
        std::optional<QString> value = book::storedPassword(db);
        if (!value) return false;
        stored = std::move(*value);
    }  // the row's copy is gone, so wipe() below reaches the only one
    const bool match = passwordMatches(stored, typed);
    if (match && needsFreshDigest(stored)) book::replaceStoredPassword(db, digestPassword(typed));
    wipe(stored);  // a clear value is the password itself
    return match;
}

}  // namespace session
