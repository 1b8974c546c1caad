// Entry point of the window tests: one offscreen QApplication for the whole run.
#include <gtest/gtest.h>

#include "controls/Application.h"
#include "controls/Locale.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    controls::Application app(argc, argv);
    controls::installJapanese();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
