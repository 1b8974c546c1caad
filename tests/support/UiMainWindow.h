#pragma once

#include <memory>

#include "app/MainWindow.h"
#include "controls/MessageBox.h"
#include "support/FindControl.h"
#include "support/TempDataDir.h"

namespace testing_support {

/// Builds the main window on dir and runs its start-up; the window is shown offscreen when the
/// start-up succeeds. Message boxes go to the hook, which must be installed by the caller.
std::unique_ptr<app::MainWindow> startMainWindow(const TempDataDir& dir);

}  // namespace testing_support
