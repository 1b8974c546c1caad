#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace controls {

// What a screen reader says for a control. A caption that stands beside its box names it and is
// its buddy, so the reader hears the caption and Alt with the caption's underlined letter (where
// it has one) goes to the box.

/// Names the control. Without a description of its own a control is described by its tooltip.
/// A combo box named here says its name, and its text as its value (Qt's own says its text as
/// its name on Linux, which leaves a box without a caption nameless).
void nameControl(QWidget* control, const QString& name, const QString& description = {});

/// The caption names the box and is its buddy.
void captionBox(QLabel* caption, QWidget* box, const QString& description = {});

}  // namespace controls
