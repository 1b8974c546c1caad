/*
 * Clamps a saved window corner into an area, each axis separately.
 */
#include "session/StoredSettings.h"

#include <algorithm>

namespace session {

QPointF placeOnArea(QPointF saved, QSizeF size, const QRectF& area) {
    // A window wider than area would otherwise put std::clamp's upper bound below its lower, which
    // is undefined.
    const double right = std::max(area.left(), area.right() - size.width());
    const double bottom = std::max(area.top(), area.bottom() - size.height());
    return {std::clamp(saved.x(), area.left(), right), std::clamp(saved.y(), area.top(), bottom)};
}

}  // namespace session
