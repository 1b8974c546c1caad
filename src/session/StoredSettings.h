#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace store {
class Database;
}

namespace session {

/// Where a window goes when its saved position is missing or unreadable: an inch from the corner.
inline constexpr double kDefaultWindowPosition = 1440;

// The main window's settings kept as rows of パラメータ: the position, the delimiter and the
// address-only copy flag.

/// The saved Left ("ＴＯＰx") or Top ("ＴＯＰy") in twips; nothing when the row is missing or
/// its value does not read as a finite number.
std::optional<double> readLeft(store::Database& db);
std::optional<double> readTop(store::Database& db);
/// Puts a usable value back into a missing or unreadable position row, so the next start finds one.
void repairLeft(store::Database& db, double twips);
void repairTop(store::Database& db, double twips);

/// Where a window of size goes when it was saved at (left, top): the nearest place on area (the
/// free part of a screen) that holds the whole window, or area's top-left corner when the window is
/// larger. All in twips.
QPointF placeOnArea(QPointF saved, QSizeF size, const QRectF& area);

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
bool anyAddressExists(store::Database& db);

}  // namespace session
