/*
 * Converts between twips and pixels by the primary screen's logical horizontal DPI, taking 96 when
 * there is no screen or no positive value.
 */
#include "controls/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace controls {
namespace {
double logicalDpi() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
}  // namespace

int twips(double n) {
    // Rounds to the nearest pixel: at 96 DPI, 100 twips are 6.67, giving 7.
    return static_cast<int>(std::lround(n * logicalDpi() / 1440.0));
}

double pixelsToTwips(int px) {
    return px * 1440.0 / logicalDpi();
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

}  // namespace controls
