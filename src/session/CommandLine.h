#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace session {

inline const QString kVersion = QStringLiteral("1.11");

/// What the program prints and the status it ends with, when the command line asks for no window.
struct CommandLineAnswer {
    QString text;
    int status = 0;
};

/// --help (-h) and --version are answered without a window; every other argument is left alone,
/// so the program starts as it always has. arguments[0] is the program's own name.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);

}  // namespace session
