#pragma once

#include "controls/ChildWindow.h"

class QLabel;
class QTimer;

namespace mainwin {

/// The controls of CopiedPopup, built from its table.
struct CopiedPopupControls {
    QLabel* messageLabel = nullptr;
};

/// The popup that tells the user the selection is on the clipboard. It has no border and no task
/// bar button, keeps the main window disabled while it is up and closes itself after a second.
class CopiedPopup : public controls::ChildWindow, public CopiedPopupControls {
    Q_OBJECT
  public:
    /// mainWindow is the main window, disabled while the popup is up.
    explicit CopiedPopup(QWidget* mainWindow);

    /// Places the popup over the right-hand part of the main window, shows it and starts the timer.
    void load();

    /// How long popups made from now on stay up: a second, unless a test wants them gone sooner.
    static int shownMilliseconds();
    static void setShownMilliseconds(int ms);

    QTimer* closeTimer = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void dismiss();
};

}  // namespace mainwin
