/*
 * Builds the form on the test's folder and shows it only when load() returns Show.
 */
#include "support/UiForm1.h"

namespace testing_support {

std::unique_ptr<app::Form1> startForm1(const TempDataDir& dir) {
    auto form = std::make_unique<app::Form1>(dir.path());
    if (form->load() == app::Form1::LoadResult::Show) form->show();
    return form;
}

}  // namespace testing_support
