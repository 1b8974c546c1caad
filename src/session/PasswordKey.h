#pragma once

#include <QByteArray>
#include <QString>

#include "session/PasswordDigest.h"

namespace session {

// A start-up password is the data file's key: the pages are encrypted with a raw 256-bit key that
// Argon2id derives from the password and the file's salt, so a copy of the file or its backup
// gives nothing without the password.
//
// The salt is the one SQLCipher keeps unencrypted in the file's first 16 bytes. It is random for
// every file and a re-key never changes it, so the file alone (a copy, the backup) carries what its
// key needs, and no kill can part a file from its salt. A re-key that also changed those bytes would
// have to keep them in step with the pages a rolled-back journal restores; keeping the salt leaves
// nothing to keep in step.
//
// Whether a password is needed, and at what cost, is in a small text file beside the data file
// (data.mdb.key, bkup.mdb.key), written atomically. It holds no secret: it lets the program ask for
// the password before it reads or writes anything of the file. Its last line says whether the
// change that wrote it finished. Setting a password writes a pending marker, re-keys the file, then
// marks it set; removing one marks it pending, re-keys the file to its pellund.ini key, then
// removes it. So a set marker always stands beside a file that needs the password, and a pending
// one beside a file that has either key: the start-up tries the pellund.ini key first, and the
// user is told when it fits (the password is not set) instead of being asked for one.

/// The page key for password: 32 bytes of Argon2id over its UTF-8 and salt, at cost. Throws
/// std::runtime_error, before any work, for a cost beyond costIsWithinBounds, and when the memory
/// cannot be had. Wipe the result with wipe() after use.
QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, DigestCost cost);

/// The key marker beside dataFile: dataFile with ".key" added.
QString keyMarkerPath(const QString& dataFile);

/// What the marker beside a data file says.
struct KeyMarker {
    enum class State { Missing, Found, Damaged };
    State state = State::Missing;
    DigestCost cost{0, 0};  // only with Found
    /// Found: the change that wrote it may not have finished, so the file may still open with its
    /// pellund.ini key.
    bool pending = false;
};
KeyMarker readKeyMarker(const QString& dataFile);

/// Pending before a re-key, Set once the file has the password's key.
enum class MarkerStage { Pending, Set };

/// Writes the marker through a temporary file renamed over it, so it is whole or absent. Throws
/// std::runtime_error, naming the file and the system's reason, when it cannot.
void writeKeyMarker(const QString& dataFile, DigestCost cost, MarkerStage stage);

/// Removes the marker; true when there is none afterwards.
bool removeKeyMarker(const QString& dataFile);

}  // namespace session
