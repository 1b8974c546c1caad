#pragma once

#include <QPointer>
#include <QWidget>

namespace controls {

/// A window's Left and Top in twips.
struct Position {
    double left = 0;
    double top = 0;
};
Position positionOf(const QWidget* window);

/// A modeless window opened from another one. open() shows it and disables the opener; closing it
/// by any means (a button that calls close(), or the close box) runs unload(), which by default
/// enables the opener again. The window deletes itself when closed. A disabled window (one that has
/// a window of its own open) refuses to close.
///
/// The window is a child of its opener (a separate top-level window all the same), so Qt deletes it
/// with the opener and it never outlives the objects it was handed.
class ChildWindow : public QWidget {
    Q_OBJECT
  public:
    /// opener may be null (a window opened at start-up with nothing to disable); the window then has
    /// no parent and whoever opens it keeps it in a QPointer.
    explicit ChildWindow(QWidget* opener);

    /// Places the window at pos (every child opens at the main window's position), shows it and
    /// disables the opener.
    void open(Position pos);
    QWidget* opener() const { return opener_; }

  protected:
    /// The unload handler; overrides call the base to enable the opener.
    virtual void unload();
    void closeEvent(QCloseEvent* event) override;
    /// Escape closes the window as its close box does; a key a control leaves unused comes here.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPointer<QWidget> opener_;
    bool unloaded_ = false;
};

}  // namespace controls
