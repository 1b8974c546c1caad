#pragma once

#include <QRect>

namespace controls {

/// Twips (1440 per logical inch) to pixels at the screen's logical DPI: 15 twips a pixel at 96 DPI.
int twips(double n);
/// Pixels back to twips, for saving a window's position.
double pixelsToTwips(int px);
/// A rectangle given as left, top, width and height in twips.
QRect twipsRect(int left, int top, int width, int height);

}  // namespace controls
