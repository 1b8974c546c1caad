#pragma once

#include <QString>

namespace store {
class Database;
}

namespace session {

// The start-up password, kept as a digest in the settings (book/Settings.h): checked and replaced
// here, asked for there (book::passwordIsSet).

/// What the row says: no password, a password that can be checked, or a damaged setting that no
/// typed password could ever open (a null or empty value, bytes that are no text, a digest of
/// another form or of an absurd cost).
enum class PasswordSetting { None, Set, Damaged };
PasswordSetting passwordSetting(store::Database& db);

/// Replaces the stored password: the row is deleted, and when password is not empty a fresh
/// digest of it is inserted. The digest is made first, so the old row stays when that fails.
void storePassword(store::Database& db, const QString& password);

/// Whether typed opens the program. After a match, a clear value or a digest made with another
/// cost is replaced by a fresh digest of the same password.
bool checkPassword(store::Database& db, const QString& typed);

}  // namespace session
