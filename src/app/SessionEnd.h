#pragma once

namespace app {

class MainWindow;

/// The end of the desktop session saves what a normal close saves: the session manager's
/// commitDataRequest and the application's aboutToQuit run the main window's shut-down.
void saveAtSessionEnd(MainWindow& window);

/// SIGTERM, SIGHUP and SIGINT (a logout, a kill, Ctrl+C) run the main window's normal shut-down
/// from the event loop, then the program ends. A second signal while that runs ends it at once.
/// Signals held by holdEndSignals() arrive now.
void endSessionOnSignals(MainWindow& window);

/// From here until endSessionOnSignals(), SIGTERM, SIGHUP and SIGINT wait instead of ending the
/// program: the data folder's lock is taken at the very start (session::OpenAhead), and a program
/// ended before its handlers are in place would leave it behind. For this thread and the threads
/// it starts meanwhile.
void holdEndSignals();
/// The held signals arrive now and end the program as by default.
void releaseEndSignals();

}  // namespace app
