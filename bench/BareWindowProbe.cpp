// The floor of an empty start, for timing from outside beside pellund_startup_probe on an empty
// directory: a bare Qt Widgets window of the main window's size, shown and painted once, then the
// end.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(737, 337);  // the main window's 11055 x 5055 twips at 96 dots an inch
    window.setWindowTitle(QStringLiteral("Pellund Ver1.11"));
    window.show();
    QCoreApplication::processEvents();  // the first paint
    return window.isVisible() ? 0 : 1;
}
