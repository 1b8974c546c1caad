#include "store/Settings.h"

#include <QDir>
#include <QSettings>

namespace store {
namespace {
// Data files already in use are protected with this value, so it stays the default.
constexpr const char* kDefaultPassword = "Rk4Tp8Nw2Q";
}  // namespace

QString settingsFilePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("pellund.ini"));
}

QString databasePassword(const QString& dataDir) {
    QSettings ini(settingsFilePath(dataDir), QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("database/password")).toString();
    return value.isEmpty() ? QString::fromLatin1(kDefaultPassword) : value;
}

}  // namespace store
