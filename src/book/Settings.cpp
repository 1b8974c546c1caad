/*
 * Reads and writes single rows of the settings table パラメータ through fixed SQL, with no cache, so
 * each read sees what the database holds now. Positions pass through positionText on the way out
 * and readPosition on the way in, and the two must stay able to read each other. Saving a position
 * only updates an existing row, so a missing one has to be put back with repairLeft or repairTop
 * first. The delimiter, the flag and the password are instead replaced by deleting and inserting.
 */
#include "book/Settings.h"

#include <cmath>

#include "store/Database.h"
#include "store/Transaction.h"

namespace book {
namespace {

const QString kSelectLeft = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰx' ;");
const QString kSelectTop = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰy' ;");
const QString kSelectDelimiter = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'char' ;");
const QString kSelectAddressOnly = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'chk' ;");
const QString kInsertAddressOnlyOff = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk','0') ;");
const QString kDeleteDelimiter = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'char' ;");
const QString kDeleteAddressOnly = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'chk' ;");
const QString kInsertDelimiter = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('char',?)");
const QString kInsertAddressOnly = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk',?)");
const QString kUpdateValue = QStringLiteral("UPDATE パラメータ SET 値 = ? WHERE コード = ?");
const QString kDeleteCode = QStringLiteral("DELETE FROM パラメータ WHERE コード = ?");
const QString kInsertCode = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES(?,?)");
// Must equal the code spelled inside kSelectLeft, full-width letters included: ASCII "TOP" is
// different text, and an UPDATE with it would match no row.
const QString kCodeLeft = QStringLiteral("ＴＯＰx");
const QString kCodeTop = QStringLiteral("ＴＯＰy");

const QString kSelectPassword = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kDeletePassword = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'パスワード' ;");
// hex() turns the stored bytes into digits inside SQLite, before any text decoding: the text "AB"
// comes back as "4142".
const QString kSelectPasswordBytes = QStringLiteral("SELECT hex(値) FROM パラメータ WHERE コード = 'パスワード' ;");
const QString kInsertPassword = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)");

std::optional<double> readPosition(store::Database& db, const QString& sql) {
    store::Row row = db.queryFirst(sql);
    if (row.empty()) return std::nullopt;
    bool ok = false;
    const double v = row[0].toText().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void repairPosition(store::Database& db, const QString& code, double twips) {
    // Deleting first covers a missing row as well as an unreadable one, and leaves a single row
    // for the code.
    db.execute(kDeleteCode, {code});
    db.execute(kInsertCode, {code, positionText(twips)});
}

std::optional<QString> firstValue(store::Database& db, const QString& sql) {
    store::Row row = db.queryFirst(sql);
    if (row.empty()) return std::nullopt;
    return row[0].toText();
}

}  // namespace

std::optional<double> readLeft(store::Database& db) {
    return readPosition(db, kSelectLeft);
}
std::optional<double> readTop(store::Database& db) {
    return readPosition(db, kSelectTop);
}
void repairLeft(store::Database& db, double twips) {
    repairPosition(db, kCodeLeft, twips);
}
void repairTop(store::Database& db, double twips) {
    repairPosition(db, kCodeTop, twips);
}

std::optional<QString> readDelimiter(store::Database& db) {
    return firstValue(db, kSelectDelimiter);
}

bool readAddressOnly(store::Database& db) {
    store::Row row = db.queryFirst(kSelectAddressOnly);
    if (row.empty()) {
        db.execute(kInsertAddressOnlyOff);
        return false;
    }
    // The text is not trimmed here, so " 1" counts as off.
    return row[0].toText() == QStringLiteral("1");
}

QString positionText(double twips) {
    // Seven significant digits are about what a float holds: 1234.5678 becomes "1234.568". Large
    // values get an exponent, 12345678 giving "1.234568e+07", which readPosition can read.
    return QString::number(static_cast<float>(twips), 'g', 7);
}

void saveLeft(store::Database& db, double twips) {
    // Zero, negative numbers and NaN fail this test and leave the stored value as it was.
    if (twips > 0) db.execute(kUpdateValue, {positionText(twips), kCodeLeft});
}

void saveTop(store::Database& db, double twips) {
    if (twips > 0) db.execute(kUpdateValue, {positionText(twips), kCodeTop});
}

void saveDelimiterAndFlag(store::Database& db, const QString& delimiter, bool addressOnly) {
    db.execute(kDeleteDelimiter);
    db.execute(kDeleteAddressOnly);
    db.execute(kInsertDelimiter, {delimiter});
    db.execute(kInsertAddressOnly, {addressOnly ? QStringLiteral("1") : QStringLiteral("0")});
}

bool passwordIsSet(store::Database& db) {
    // The row's presence decides, not its value: a row with empty text still counts as a set
    // password.
    return !db.queryFirst(kSelectPassword).empty();
}

std::optional<QString> storedPassword(store::Database& db) {
    return firstValue(db, kSelectPassword);
}

std::optional<QString> storedPasswordHex(store::Database& db) {
    return firstValue(db, kSelectPasswordBytes);
}

void replaceStoredPassword(store::Database& db, const QString& value) {
    store::Transaction tx(db);
    db.execute(kDeletePassword);
    // With an empty value the delete stands alone, which is how a password is removed. An
    // exception from either statement skips the commit.
    if (!value.isEmpty()) db.execute(kInsertPassword, {value});
    tx.commit();
}

}  // namespace book
