#pragma once

class QLineEdit;

namespace controls {

/// Empties a password box and overwrites the characters it held. setText() drops the box's own
/// copy and its undo history, which leaves the copy taken here as the only one to overwrite.
/// Copies the toolkit makes elsewhere (input methods, accessibility) are out of reach.
void wipePasswordBox(QLineEdit* box);

}  // namespace controls
