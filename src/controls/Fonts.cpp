/*
 * Registers the IPA fonts Qt falls back to when a Japanese window family is not installed, and
 * builds QFont values.
 */
#include "controls/Fonts.h"

namespace controls {

void installFontSubstitutions() {
    QFont::insertSubstitution(kGothic, QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(kMincho, QStringLiteral("IPAPMincho"));
}

QFont font(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace controls
