#include "controls/Locale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "controls/Fonts.h"

namespace controls {

void installJapanese() {
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    installFontSubstitutions();
    // The default window font: the Japanese proportional gothic at the usual dialog size.
    QApplication::setFont(font(kGothic, 9));
}

}  // namespace controls
