/*
 * Builds the window on the test's folder; on another load result it is returned unshown, not null.
 */
#include "support/UiMainWindow.h"

namespace testing_support {

std::unique_ptr<app::MainWindow> startMainWindow(const TempDataDir& dir) {
    auto form = std::make_unique<app::MainWindow>(dir.path());
    if (form->load() == app::MainWindow::LoadResult::Show) form->show();
    return form;
}

}  // namespace testing_support
