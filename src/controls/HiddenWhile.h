#pragma once

#include <QWidget>

namespace controls {

/// Hides a control for as long as it lives, then gives it back the visibility it had: a grid that
/// is filled or walked row by row repaints once afterwards instead of at every row.
class HiddenWhile {
  public:
    explicit HiddenWhile(QWidget* w) : w_(w), wasVisible_(w->isVisibleTo(w->parentWidget())) { w_->setVisible(false); }
    ~HiddenWhile() { w_->setVisible(wasVisible_); }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

  private:
    QWidget* w_;
    bool wasVisible_;
};

}  // namespace controls
