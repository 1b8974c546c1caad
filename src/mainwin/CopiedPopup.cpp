#include "mainwin/CopiedPopup.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/Twips.h"

namespace mainwin {
namespace {

using controls::Family;
using controls::Kind;
using Ui = CopiedPopupControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, messageLabel, Kind::Label, "クリップボードへコピーしました", 120, 240, 3495, 975, {Family::Gothic, 24, true}),
};
// clang-format on

// The frame: four blue lines, each given by its two ends in twips.
struct FrameLine {
    int x1, y1, x2, y2;
};
constexpr FrameLine kFrame[] = {
    {0, 0, 3720, 0},        // top
    {0, 0, 0, 1440},        // left
    {0, 1440, 3720, 1440},  // bottom
    {3720, 0, 3720, 1440},  // right
};
constexpr int kFramePixels = 5;

// Where the popup stands relative to the main window, in twips.
constexpr double kOffsetLeft = 4000;
constexpr double kOffsetTop = 2000;

constexpr int kShownMilliseconds = 1000;
// Only tests set another time, so they need not wait a second for every copy.
int shownMs = kShownMilliseconds;

}  // namespace

CopiedPopup::CopiedPopup(QWidget* mainWindow) : controls::ChildWindow(mainWindow) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    controls::setupWindow(this, "CopiedPopup", QStringLiteral("CopiedPopup"), 3735, 1455);
    controls::buildControls(this, *this, kControls);
    // The text is wider than the label, so it breaks into lines as the label's width allows.
    messageLabel->setWordWrap(true);
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->setInterval(shownMs);
    closeTimer->setSingleShot(true);
    connect(closeTimer, &QTimer::timeout, this, controls::guarded(this, &CopiedPopup::dismiss));
}

int CopiedPopup::shownMilliseconds() {
    return shownMs;
}

void CopiedPopup::setShownMilliseconds(int ms) {
    shownMs = ms;
}

void CopiedPopup::load() {
    controls::Position pos = controls::positionOf(opener());
    pos.left += kOffsetLeft;
    pos.top += kOffsetTop;
    open(pos);
    closeTimer->start();
}

// Closing runs the unload handler, which enables the main window again.
void CopiedPopup::dismiss() {
    close();
}

void CopiedPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 255), kFramePixels, Qt::SolidLine, Qt::SquareCap));
    for (const FrameLine& l : kFrame)
        painter.drawLine(controls::twips(l.x1), controls::twips(l.y1), controls::twips(l.x2), controls::twips(l.y2));
}

}  // namespace mainwin
