/*
 * Runs Radicale on files of its own: the constructor writes the password file and starts the
 * server, tryStart writes a config for the port it is given and launches the program with it, and
 * the destructor stops it. Cards are seeded straight into the storage folder the config names,
 * without a request to the server.
 */
#include "support/RadicaleServer.h"

namespace testing_support {

RadicaleServer::RadicaleServer() {
    // The config names this file for its htpasswd check, so it is written before start.
    writeFile(filePath(QStringLiteral("users")), (user() + u':' + password() + u'\n').toUtf8());
    start();
}

RadicaleServer::~RadicaleServer() {
    stop();
}

bool RadicaleServer::tryStart(int port) {
    // One arg call fills in both paths, so a "%3" inside the first path is not taken for a place
    // marker.
    const QString config = QStringLiteral(
                               "[server]\nhosts = 127.0.0.1:%1\n"
                               "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\nhtpasswd_encryption = plain\n"
                               "delay = 0\n"
                               "[storage]\nfilesystem_folder = %3\n"
                               "[rights]\ntype = owner_only\n"
                               "[web]\ntype = none\n"
                               "[logging]\nlevel = info\n")
                               .arg(port)
                               .arg(filePath(QStringLiteral("users")), filePath(QStringLiteral("storage")));
    const QString configPath = filePath(QStringLiteral("config"));
    writeFile(configPath, config.toUtf8());
    return launch(QStringLiteral("radicale"), {QStringLiteral("--config"), configPath}, "Radicale server ready");
}

void RadicaleServer::seedCards(const QString& bookName, const QList<QPair<QString, QByteArray>>& cards) {
    const QString folder = filePath(QStringLiteral("storage/collection-root/%1/%2/").arg(user(), bookName));
    for (const auto& [file, bytes] : cards) writeFile(folder + file, bytes);
}

}  // namespace testing_support
