#pragma once

#include <QPointF>
#include <QRectF>

namespace session {

// Where the main window goes; its saved position itself is a setting (book/Settings.h).

/// Where a window goes when its saved position is missing or unreadable: an inch from the corner.
inline constexpr double kDefaultWindowPosition = 1440;

/// Where a window of size goes when it was saved at (left, top): the nearest place on area (the
/// free part of a screen) that holds the whole window, or area's top-left corner when the window is
/// larger. All in twips.
QPointF placeOnArea(QPointF saved, QSizeF size, const QRectF& area);

}  // namespace session
