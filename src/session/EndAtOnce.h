#pragma once

#include <functional>

namespace session {

/// Ends the program at once from inside an event handler: no other window's unload handler runs,
/// so nothing is saved and no backup is written. By default it leaves the event loop without
/// closing any window; main() returns and the hidden main window is destroyed without its
/// shut-down.
void endAtOnce();

/// Replaces what endAtOnce() does while it lives; tests record the call instead of ending.
class EndAtOnceHook {
  public:
    explicit EndAtOnceHook(std::function<void()> action);
    ~EndAtOnceHook();
    EndAtOnceHook(const EndAtOnceHook&) = delete;
    EndAtOnceHook& operator=(const EndAtOnceHook&) = delete;

  private:
    std::function<void()> previous_;
};

}  // namespace session
