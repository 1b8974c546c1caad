/*
 * Lays out the page from a table of controls, then fills in what the table leaves blank: the
 * version and the two paths. The constructor does all of this once, and afterwards the page's own
 * code runs only when the folder button is clicked. The data folder's path is kept in dataDir_ for
 * that click.
 */
#include "app/AboutPage.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <utility>

#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "session/CommandLine.h"
#include "store/Settings.h"

namespace app {
namespace {

using controls::Family;
using controls::Kind;
using Ui = AboutControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, versionLabel,     Kind::Label,   "",               120,   60, 3400, 270, {Family::Gothic, 12, true}),
    PELLUND_CONTROL(Ui, licenceLabel,     Kind::Label,   "© 2026 Pellund の開発者。無断での再配布・改変を禁じます。", 120, 330, 3400, 420),
    PELLUND_CONTROL(Ui, dataLabel,        Kind::Label,   "データの場所",   120,  810, 1800, 255),
    PELLUND_CONTROL(Ui, openFolderButton, Kind::Button,  "フォルダを開く", 1920,  750, 1600, 315),
    PELLUND_CONTROL(Ui, dataPathBox,      Kind::TextBox, "",               120, 1095, 3400, 270),
    PELLUND_CONTROL(Ui, settingsLabel,    Kind::Label,   "設定ファイル",   120, 1380, 3400, 255),
    PELLUND_CONTROL(Ui, settingsPathBox,  Kind::TextBox, "",               120, 1620, 3400, 270),
};
// clang-format on

}  // namespace

AboutPage::AboutPage(const QString& dataDir, QWidget* parent) : QWidget(parent), dataDir_(dataDir) {
    setObjectName(QStringLiteral("AboutPage"));
    // The control pointers are null until this call has set them from the table, so it comes
    // before every use of them.
    controls::buildControls(this, *this, kControls);
    versionLabel->setText(QStringLiteral("Pellund %1").arg(session::kVersion));
    licenceLabel->setWordWrap(true);
    // The paths can be selected and copied, not changed; each shows its beginning.
    for (auto [box, path] :
         {std::pair{dataPathBox, dataDir}, std::pair{settingsPathBox, store::settingsFilePath(dataDir)}}) {
        box->setText(path);
        box->setReadOnly(true);
        // setText() leaves the cursor at the end, and a path longer than the box would show its
        // tail.
        box->setCursorPosition(0);
    }
    connect(openFolderButton, &QPushButton::clicked, this, controls::guarded(this, &AboutPage::openDataFolder));
}

void AboutPage::openDataFolder() {
    // fromLocalFile() takes the path literally, so a # or % in a folder name is not read as URL
    // syntax.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dataDir_)))
        controls::msgOk(this, QStringLiteral("フォルダ「%1」を開けませんでした。").arg(dataDir_),
                        controls::MessageIcon::Warning);
}

}  // namespace app
