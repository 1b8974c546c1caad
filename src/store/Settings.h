#pragma once

#include <QString>

namespace store {

/// The settings file pellund.ini beside the data file.
QString settingsFilePath(const QString& dataDir);

/// The database password: [database] password= of pellund.ini in dataDir, or the default when
/// the file or the key is absent or empty. Never logged or shown.
QString databasePassword(const QString& dataDir);

}  // namespace store
