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
// the password before it reads or writes anything of the file. It is written before the file is
// first re-keyed to a password and removed only after the file has its pellund.ini key again, so a
// file that needs a password always has its marker; one left beside a file that did not finish the change
// only brings the prompt, and the file then opens with its pellund.ini key.

/// The page key for password: 32 bytes of Argon2id over its UTF-8 and salt, at cost. Throws
/// std::runtime_error when the memory cannot be had. Wipe the result with wipe() after use.
QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, DigestCost cost);

/// The key marker beside dataFile: dataFile with ".key" added.
QString keyMarkerPath(const QString& dataFile);

/// What the marker beside a data file says.
struct KeyMarker {
    enum class State { Missing, Found, Damaged };
    State state = State::Missing;
    DigestCost cost{0, 0};  // only with Found
};
KeyMarker readKeyMarker(const QString& dataFile);

/// Writes the marker through a temporary file renamed over it, so it is whole or absent. Throws
/// std::runtime_error, naming the file and the system's reason, when it cannot.
void writeKeyMarker(const QString& dataFile, DigestCost cost);

/// Removes the marker; true when there is none afterwards.
bool removeKeyMarker(const QString& dataFile);

}  // namespace session
