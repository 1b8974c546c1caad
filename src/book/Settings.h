#pragma once

#include <QString>
#include <optional>

namespace store {
class Database;
}

namespace book {

// The settings (table パラメータ): a value (値) for each code (コード). The main window keeps its
// position ("ＴＯＰx", "ＴＯＰy"), the copy's delimiter ("char") and the address-only flag ("chk")
// here, and the start-up password its row "パスワード", which exists exactly while a password is
// set and is only ever deleted and inserted anew.

/// The saved Left ("ＴＯＰx") or Top ("ＴＯＰy") in twips; nothing when the row is missing or
/// its value does not read as a finite number.
std::optional<double> readLeft(store::Database& db);
std::optional<double> readTop(store::Database& db);
/// Puts a usable value back into a missing or unreadable position row, so the next start finds one.
void repairLeft(store::Database& db, double twips);
void repairTop(store::Database& db, double twips);

/// The saved delimiter; nothing when there is no "char" row.
std::optional<QString> readDelimiter(store::Database& db);
/// Whether the address-only box is checked (value exactly "1"); creates "chk" with "0" when missing.
bool readAddressOnly(store::Database& db);

/// The decimal text of a position, as a single-precision number.
QString positionText(double twips);

/// The shut-down writes, in their order. Each throws store::Error on failure.
void saveLeft(store::Database& db, double twips);  // only when twips > 0
void saveTop(store::Database& db, double twips);   // only when twips > 0
void saveDelimiterAndFlag(store::Database& db, const QString& delimiter, bool addressOnly);

/// Whether a start-up password is set.
bool passwordIsSet(store::Database& db);
/// The password row's value as text; nothing when no password is set.
std::optional<QString> storedPassword(store::Database& db);
/// The password row's value as the hexadecimal form of its stored bytes, which the text would hide
/// when they are no UTF-8; nothing when no password is set.
std::optional<QString> storedPasswordHex(store::Database& db);
/// Deletes the password row and, when value is not empty, inserts it anew with value, in one
/// transaction: a failure between the two must not leave the program unprotected.
void replaceStoredPassword(store::Database& db, const QString& value);

}  // namespace book
