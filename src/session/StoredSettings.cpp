#include "session/StoredSettings.h"

#include <algorithm>
#include <cmath>

#include "store/Database.h"

namespace session {
namespace {

const QString kSelectLeft = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰx' ;");
const QString kSelectTop = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰy' ;");
const QString kSelectChar = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'char' ;");
const QString kSelectChk = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'chk' ;");
const QString kInsertChkZero = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk','0') ;");
const QString kDeleteChar = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'char' ;");
const QString kDeleteChk = QStringLiteral("DELETE FROM パラメータ WHERE コード = 'chk' ;");
const QString kInsertChar = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('char',?)");
const QString kInsertChk = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk',?)");
const QString kUpdateValue = QStringLiteral("UPDATE パラメータ SET 値 = ? WHERE コード = ?");
const QString kDeleteCode = QStringLiteral("DELETE FROM パラメータ WHERE コード = ?");
const QString kInsertCode = QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES(?,?)");
// One row answers the question; reading them all took seconds on a large file.
const QString kAnyAddress = QStringLiteral("SELECT 1 FROM メール LIMIT 1 ;");
const QString kCodeLeft = QStringLiteral("ＴＯＰx");
const QString kCodeTop = QStringLiteral("ＴＯＰy");

std::optional<double> readPosition(store::Database& db, const QString& sql) {
    store::Row row = db.queryFirst(sql);
    if (row.empty()) return std::nullopt;
    bool ok = false;
    const double v = row[0].toText().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void repairPosition(store::Database& db, const QString& code, double twips) {
    db.execute(kDeleteCode, {code});
    db.execute(kInsertCode, {code, positionText(twips)});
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

QPointF placeOnArea(QPointF saved, QSizeF size, const QRectF& area) {
    const double right = std::max(area.left(), area.right() - size.width());
    const double bottom = std::max(area.top(), area.bottom() - size.height());
    return {std::clamp(saved.x(), area.left(), right), std::clamp(saved.y(), area.top(), bottom)};
}

std::optional<QString> readDelimiter(store::Database& db) {
    store::Row row = db.queryFirst(kSelectChar);
    if (row.empty()) return std::nullopt;
    return row[0].toText();
}

bool readAddressOnly(store::Database& db) {
    store::Row row = db.queryFirst(kSelectChk);
    if (row.empty()) {
        db.execute(kInsertChkZero);
        return false;
    }
    return row[0].toText() == QStringLiteral("1");
}

QString positionText(double twips) {
    return QString::number(static_cast<float>(twips), 'g', 7);
}

void saveLeft(store::Database& db, double twips) {
    if (twips > 0) db.execute(kUpdateValue, {positionText(twips), kCodeLeft});
}

void saveTop(store::Database& db, double twips) {
    if (twips > 0) db.execute(kUpdateValue, {positionText(twips), kCodeTop});
}

void saveDelimiterAndFlag(store::Database& db, const QString& delimiter, bool addressOnly) {
    db.execute(kDeleteChar);
    db.execute(kDeleteChk);
    db.execute(kInsertChar, {delimiter});
    db.execute(kInsertChk, {addressOnly ? QStringLiteral("1") : QStringLiteral("0")});
}

bool anyAddressExists(store::Database& db) {
    return !db.queryFirst(kAnyAddress).empty();
}

}  // namespace session
