#pragma once

#include <QString>
#include <memory>

#include "session/PasswordKey.h"

namespace store {
class Database;
}

namespace session {

/// What the key marker beside data.mdb of dir says: Missing means the file opens with the
/// pellund.ini key, Found that the start-up password comes first.
KeyMarker dataFileMarker(const QString& dir);

/// data.mdb opened with a typed start-up password.
struct PasswordOpen {
    std::unique_ptr<store::Database> db;  // empty: the password is wrong
    /// The file had its pellund.ini key, not the password's: a change of the password did not
    /// finish, or the marker is left from a removal. The typed text then proved nothing.
    bool withSettingsKey = false;
};

/// Opens data.mdb of dir, which has a marker, with the key typed gives, else with its pellund.ini
/// key. When neither fits, a later page that checks with the password's key means the file is
/// damaged (store::Error, SQLITE_CORRUPT); otherwise the password is wrong. readOnly opens it for
/// reading only. Throws as openDataFileWithKey (NotWritable, store::Error, store::SettingsFileError).
PasswordOpen openWithPassword(const QString& dir, const QString& typed, bool readOnly = false);

/// Opens data.mdb of dir with its pellund.ini key; empty when the file has another key (a
/// password's). Throws as openDataFileWithKey.
std::unique_ptr<store::Database> openIfSettingsKeyFits(const QString& dir, bool readOnly);

/// A pending marker beside a file that has just opened with its password becomes a set one: the
/// change that wrote it did finish.
void confirmKeyMarker(const QString& dir);

/// Whether a start-up password is set on the open data file of dir: its marker, or the digest row
/// of a file from an earlier version.
bool startupPasswordIsSet(store::Database& db, const QString& dir);

/// Sets or changes (password not empty) the start-up password of the open data file of dir, or
/// removes it (empty password). Setting writes a pending marker, re-keys the file to the password's
/// key, then marks the marker set; removing marks it pending, re-keys the file to the pellund.ini
/// key, then removes it. The digest row of an earlier version goes last, after the re-key. Each
/// re-key is all or nothing. Throws on failure (store::Error, std::runtime_error), leaving a file
/// that opens with the old key.
void changeStartupPassword(store::Database& db, const QString& dir, const QString& password);

}  // namespace session
