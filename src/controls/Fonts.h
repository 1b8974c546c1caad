#pragma once

#include <QFont>
#include <QString>

namespace controls {

inline const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

/// Maps the window fonts of this program to the metric-compatible IPA fonts. Called once at start.
void installFontSubstitutions();

/// A font of the given family (one of the two above), point size and weight.
QFont font(const QString& family, double points, bool bold = false);

}  // namespace controls
