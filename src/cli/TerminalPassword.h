#pragma once

#include <QString>
#include <optional>

namespace cli {

/// One line read from the descriptor fd (a pipe the mail program or a password manager fills),
/// its line end removed; nothing when the descriptor cannot be read.
std::optional<QString> passwordFromDescriptor(int fd);

/// Asks on the controlling terminal (/dev/tty) with prompt and reads one line without echo;
/// nothing without a terminal. The password never comes from the command line.
std::optional<QString> passwordFromTerminal(const QString& prompt);

}  // namespace cli
