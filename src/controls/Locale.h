#pragma once

namespace controls {

/// Japanese texts for Qt's standard buttons ("はい", "いいえ") and the font mapping of the windows.
/// Called once, after the QApplication exists.
void installJapanese();

}  // namespace controls
