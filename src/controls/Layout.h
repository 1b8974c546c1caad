#pragma once

#include <QString>
#include <QWidget>
#include <span>

namespace controls {

enum class Kind { Label, Button, TextBox, PasswordBox, EditCombo, ListCombo, CheckBox, Grid, Tree };
enum class Family { Window, Gothic, Mincho };

struct FontSpec {
    Family family = Family::Window;
    double points = 0;
    bool bold = false;
};

/// One control of a window's layout, as the window's table lists it: objectName, kind, caption,
/// left, top, width and height in twips, font, alignment.
struct ControlSpec {
    const char* name;
    Kind kind;
    const char* caption;
    int left, top, width, height;
    FontSpec font = {};
    Qt::Alignment align = {};
};

/// Makes a fixed-size top-level window: objectName, caption, and its client size in twips.
void setupWindow(QWidget* window, const char* name, const QString& caption, int width, int height);

/// Creates the control of spec as a child of form, placed and captioned.
QWidget* buildControl(QWidget* form, const ControlSpec& spec);
void buildControls(QWidget* form, std::span<const ControlSpec> specs);

/// The child control with that objectName; never null for a name of the window's table.
template <class T>
T* child(QWidget* form, const QString& name) {
    T* w = form->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(w, "controls::child", qPrintable(name));
    return w;
}

/// Window position in twips (Left, Top), of the frame.
double leftTwips(const QWidget* window);
double topTwips(const QWidget* window);
void moveTwips(QWidget* window, double left, double top);

}  // namespace controls
