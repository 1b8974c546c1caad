#pragma once

#include <QString>
#include <QStringList>

namespace session {

inline const QString kVersion = QStringLiteral("1.11");

/// The language of what the program prints on the terminal: Japanese under a ja locale.
enum class Language { Japanese, English };
/// The language of the user's messages: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the C library takes them.
Language terminalLanguage();

/// What the command line asks for.
struct CommandLine {
    enum class Mode {
        Window,  // the main window, with files to import
        Query,   // `pellund query TEXT`: the matching addresses for a mail program
        Print,   // --help, --version or a mistake: print text and end with status
    };
    Mode mode = Mode::Window;
    QString dataDir;    // --data-dir; empty when not given
    QStringList files;  // absolute paths of the files to import
    QString queryText;
    int passwordFd = -1;    // --password-fd; -1 when the password is asked on the terminal
    bool firstLine = true;  // --aerc leaves out the first line of mutt's form
    QString text;           // Print: on stdout with status 0, on stderr otherwise
    int status = 0;
};

/// Exit status of a command line the program does not understand.
inline constexpr int kUsageStatus = 2;

/// Reads the arguments (arguments[0] is the program's name). Qt's own window options (-platform,
/// -display, -style, ...) are let through for the window; any other unknown option is a mistake.
/// Relative file names are made absolute against the current folder.
CommandLine readCommandLine(const QStringList& arguments, Language language);

}  // namespace session
