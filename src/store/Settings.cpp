/*
 * Finds the database key for a data folder. databaseKey gets the place of pellund.ini from
 * settingsFilePath, reads the file whole and hands its bytes to keyFromSettingsText, which picks
 * out the value. A missing file yields the default, while a file that exists but gives no key
 * throws, so a broken setting is not taken for an absent one. Nothing is kept between calls.
 */
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace store {
namespace {

// Data files already in use are protected with this value, so it stays the default.
constexpr const char* kDefaultPassword = "Rk4Tp8Nw2Q";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray withoutLeadingBlanks(const QByteArray& line) {
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    return line.mid(i);
}

// "[database]", with blanks allowed around the name and inside the brackets.
std::optional<QByteArray> sectionName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return std::nullopt;
    return t.mid(1, t.size() - 2).trimmed().toLower();
}

}  // namespace

SettingsFileError::SettingsFileError(Kind kind, const QString& path, const QString& cause)
    : std::runtime_error("cannot take the database password from " + path.toStdString() +
                         (cause.isEmpty() ? std::string() : ": " + cause.toStdString())),
      kind_(kind),
      path_(path),
      cause_(cause) {}

QString perUserDataDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("pellund"));
}

QString perUserSettingsDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pellund"));
}

QString settingsFilePath(const QString& dataDir) {
    // Both paths are cleaned before comparing, so a trailing slash or a "x/.." detour still counts
    // as the per-user folder; symbolic links are not resolved.
    const bool perUser = QDir::cleanPath(QDir(dataDir).absolutePath()) == QDir::cleanPath(perUserDataDir());
    return QDir(perUser ? perUserSettingsDir() : dataDir).filePath(QStringLiteral("pellund.ini"));
}

std::optional<QByteArray> keyFromSettingsText(QByteArray text) {
    // A file saved by an editor that writes a byte-order mark.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    static const QByteArray kKey = "password=";
    bool inDatabase = false;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        QByteArray line = text.mid(start, end - start);
        start = end + 1;
        // Only a CR before an LF belongs to the line end; one at the very end of the text stays in
        // the value.
        if (end < text.size() && line.endsWith('\r')) line.chop(1);
        if (const auto name = sectionName(line)) {
            // Each header sets this anew, so a later second [database] section is searched too.
            inDatabase = *name == "database";
            continue;
        }
        if (!inDatabase) continue;
        const QByteArray entry = withoutLeadingBlanks(line);
        // Lower-casing touches only the compared prefix: "PassWord=Ab " gives "Ab " with its case
        // and trailing blank, while "password =Ab" does not match.
        if (entry.size() >= kKey.size() && entry.first(kKey.size()).toLower() == kKey) return entry.mid(kKey.size());
    }
    return std::nullopt;
}

QByteArray databaseKey(const QString& dataDir) {
    const QString path = settingsFilePath(dataDir);
    if (!QFileInfo::exists(path)) return QByteArray(kDefaultPassword);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsFileError(SettingsFileError::Kind::Unreadable, path, file.errorString());
    const QByteArray text = file.readAll();
    // readAll returns what it got before a failure, so without this check a cut text could yield a
    // wrong key.
    if (file.error() != QFileDevice::NoError)
        throw SettingsFileError(SettingsFileError::Kind::Unreadable, path, file.errorString());
    const std::optional<QByteArray> key = keyFromSettingsText(text);
    if (!key) throw SettingsFileError(SettingsFileError::Kind::NoKeyLine, path, {});
    if (key->isEmpty()) throw SettingsFileError(SettingsFileError::Kind::EmptyKey, path, {});
    return *key;
}

}  // namespace store
