#pragma once

namespace app {

class MainWindow;

/// The end of the desktop session saves what a normal close saves: the session manager's
/// commitDataRequest and the application's aboutToQuit run the main window's shut-down.
void saveAtSessionEnd(MainWindow& window);

/// SIGTERM, SIGHUP and SIGINT (a logout, a kill, Ctrl+C) run the main window's normal shut-down
/// from the event loop, then the program ends. A second signal while that runs ends it at once.
void endSessionOnSignals(MainWindow& window);

}  // namespace app
