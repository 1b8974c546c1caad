#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <span>
#include <type_traits>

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

/// A row of a window's table bound to the member of the window's control struct that keeps the
/// control it builds. The struct holds nothing but the control pointers, all null at first; the
/// window inherits it, so its handlers name the controls as plain members.
template <class Controls>
struct BoundSpec {
    ControlSpec spec;
    void (*keep)(Controls& controls, QWidget* built);
};

[[noreturn]] void failBuild(const char* name, const char* why);

template <class Member>
struct MemberTraits;
template <class Controls, class Widget>
struct MemberTraits<Widget * Controls::*> {
    using Owner = Controls;
    using Type = Widget;
};

/// Keeps built in the member; a control of another class than the member's, or a member that two
/// rows name, ends the program at start in every build, before any handler can use a null pointer.
template <auto Member>
void keepControl(typename MemberTraits<decltype(Member)>::Owner& controls, QWidget* built) {
    using Widget = typename MemberTraits<decltype(Member)>::Type;
    auto* typed = qobject_cast<Widget*>(built);
    if (!typed) failBuild(built->objectName().toUtf8().constData(), "is not of its member's class");
    if (controls.*Member) failBuild(built->objectName().toUtf8().constData(), "is named by two rows");
    controls.*Member = typed;
}

template <auto Member>
constexpr BoundSpec<typename MemberTraits<decltype(Member)>::Owner> bind(ControlSpec spec) {
    return {spec, &keepControl<Member>};
}

/// Builds every row of table as a child of form and keeps each control in its member of controls.
/// A member without a row does not compile; with the checks of keepControl every member is set.
template <class Controls, std::size_t N>
void buildControls(QWidget* form, std::type_identity_t<Controls>& controls, const BoundSpec<Controls> (&table)[N]) {
    static_assert(sizeof(Controls) == N * sizeof(QWidget*), "every member of the control struct needs one row");
    for (const BoundSpec<Controls>& row : table) row.keep(controls, buildControl(form, row.spec));
}

}  // namespace controls

/// One row of a window's table: PELLUND_CONTROL(Controls, member, kind, caption, left, top, width,
/// height[, font[, align]]). The member's name is the control's objectName, so the two never differ.
#define PELLUND_CONTROL(Controls, member, ...) \
    ::controls::bind<&Controls::member>(::controls::ControlSpec{#member, __VA_ARGS__})

namespace controls {

/// Window position in twips (Left, Top), of the frame.
double leftTwips(const QWidget* window);
double topTwips(const QWidget* window);
void moveTwips(QWidget* window, double left, double top);

}  // namespace controls
