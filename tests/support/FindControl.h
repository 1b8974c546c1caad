#pragma once

// Reaching a control by its objectName, for the tests that cannot name the window's member: a
// window found by its name, a table of cases that lists controls by name, a window of another
// helper's making. Where a test holds the window, it uses the window's members instead.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <source_location>
#include <stdexcept>
#include <string>

namespace testing_support {

/// What find throws once it has failed the test, so that the test stops before it uses a control
/// that is not there.
class MissingControl : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

/// Why find has no control of class className named name in in; found is the object of that name,
/// of another class, if there is one.
inline std::string missingControl(const QObject* in, const QString& name, const char* className, const QObject* found) {
    const std::string quoted = "\"" + name.toStdString() + "\"";
    if (!in) return std::string("no window to look for the ") + className + " " + quoted + " in";
    const std::string where =
        in->objectName().isEmpty() ? std::string(in->metaObject()->className()) : in->objectName().toStdString();
    if (!found) return std::string("no ") + className + " " + quoted + " in " + where;
    return quoted + " in " + where + " is a " + found->metaObject()->className() + ", not a " + className;
}

/// The child of in (at any depth) with that objectName, of class T. A missing control, or one of
/// another class, fails the test at the caller's line and throws MissingControl.
template <class T>
T* find(const QObject* in, const QString& name, std::source_location where = std::source_location::current()) {
    QObject* found = in ? in->findChild<QObject*>(name) : nullptr;
    if (T* control = qobject_cast<T*>(found)) return control;
    const std::string why = missingControl(in, name, T::staticMetaObject.className(), found);
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << why;
    throw MissingControl(why);
}

}  // namespace testing_support
