/*
 * Runs Xandikos on a folder of its own, with the user's path as the principal, from construction
 * to destruction. Seeding writes the card files into the address book's folder, then stages and
 * commits them with git, stopping with an exception at the first git step that fails.
 */
#include "support/XandikosServer.h"

#include <stdexcept>

namespace testing_support {

XandikosServer::XandikosServer() {
    start();
}

XandikosServer::~XandikosServer() {
    // Virtual calls still reach this class here; in the base's destructor they no longer would.
    stop();
}

bool XandikosServer::tryStart(int port) {
    return launch(QStringLiteral("xandikos"),
                  {QStringLiteral("-d"), filePath(QStringLiteral("root")), QStringLiteral("--current-user-principal"),
                   QStringLiteral("/%1/").arg(user()), QStringLiteral("--autocreate"), QStringLiteral("-l"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port)},
                  "Running on http://");
}

void XandikosServer::seedCards(const QString& bookName, const QList<QPair<QString, QByteArray>>& cards) {
    // Xandikos keeps each address book as a git repository and serves what is committed.
    const QString folder = filePath(QStringLiteral("root/%1/%2/").arg(user(), bookName));
    for (const auto& [file, bytes] : cards) writeFile(folder + file, bytes);
    // The order matters: add stages new files, which commit would otherwise leave out. The -c
    // options give an identity, so the commit does not depend on the machine's git settings.
    for (const QStringList& args :
         {QStringList{QStringLiteral("add"), QStringLiteral("-A")},
          QStringList{QStringLiteral("-c"), QStringLiteral("user.name=t"), QStringLiteral("-c"),
                      QStringLiteral("user.email=t@t"), QStringLiteral("commit"), QStringLiteral("-q"),
                      QStringLiteral("-m"), QStringLiteral("seed")}}) {
        QProcess git;
        git.setWorkingDirectory(folder);
        git.start(QStringLiteral("git"), args);
        // False from the wait covers a git that never started as well as one still running after
        // two minutes. A commit with nothing staged exits with 1, so seeding no changes throws
        // too.
        if (!git.waitForFinished(120000) || git.exitCode() != 0)
            throw std::runtime_error("git failed in " + folder.toStdString());
    }
}

}  // namespace testing_support
