#include "cli/TerminalPassword.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>

#include "session/PasswordDigest.h"
#include "text/Utf8.h"

namespace cli {
namespace {

// Reads up to the first line end or the end of the input, a byte at a time so nothing after the
// line is taken from a descriptor that someone else reads on.
std::optional<QString> readLine(int fd) {
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            session::wipe(line);
            return std::nullopt;
        }
        if (n == 0 || c == '\n') break;
        line.append(c);
    }
    if (line.endsWith('\r')) line.chop(1);
    QString typed = text::fromUtf8(line);
    session::wipe(line);
    return typed;
}

}  // namespace

std::optional<QString> passwordFromDescriptor(int fd) {
    return readLine(fd);
}

std::optional<QString> passwordFromTerminal(const QString& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) return std::nullopt;
    const QByteArray shown = prompt.toUtf8();
    if (::write(tty, shown.constData(), shown.size()) < 0) {
        ::close(tty);
        return std::nullopt;
    }
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    std::optional<QString> typed = readLine(tty);
    if (isTerminal) ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    return typed;
}

}  // namespace cli
