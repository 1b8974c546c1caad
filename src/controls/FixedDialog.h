#pragma once

class QWidget;

namespace controls {

/// Makes window a fixed dialog of opener: a title and a close box but no minimise or maximise
/// button, and kept out of the task bar by belonging to the opener's window.
void makeFixedDialog(QWidget* window, QWidget* opener);

}  // namespace controls
