#include "controls/Application.h"

#include "app/Form1.h"
#include "controls/Locale.h"

int main(int argc, char** argv) {
    controls::Application app(argc, argv);
    controls::installJapanese();
    // The data lives beside the program; nothing is read from the command line or the environment.
    app::Form1 form1(QCoreApplication::applicationDirPath());
    const app::Form1::LoadResult started = form1.load();
    if (started == app::Form1::LoadResult::Quit) return 1;
    if (started == app::Form1::LoadResult::Show) form1.show();
    return app.exec();
}
