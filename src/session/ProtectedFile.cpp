#include "session/ProtectedFile.h"

#include <QFile>
#include <stdexcept>

#include "book/Settings.h"
#include "session/DataFiles.h"
#include "session/StoredPassword.h"
#include "store/CipherKey.h"
#include "store/Database.h"
#include "store/Settings.h"

namespace session {
namespace {

constexpr int kCorrupt = 11;  // SQLITE_CORRUPT

QByteArray fileSalt(const QString& dir) {
    const std::optional<QByteArray> salt = store::cipherSalt(dataFilePath(dir));
    if (!salt) throw store::Error(kCorrupt, "the data file is too short to hold its salt");
    return *salt;
}

std::unique_ptr<store::Database> openWith(const QString& dir, const QByteArray& key, bool readOnly) {
    try {
        return readOnly ? openDataFileReadOnly(dir, key) : openDataFileWithKey(dir, key);
    } catch (const NotWritable&) {
        throw;
    } catch (const store::Error& e) {
        if (e.code() != store::kNotADatabase) throw;
        return nullptr;
    }
}

// Holds a key only as long as it is needed.
struct WipedKey {
    QByteArray bytes;
    ~WipedKey() { wipe(bytes); }
};

}  // namespace

KeyMarker dataFileMarker(const QString& dir) {
    return readKeyMarker(dataFilePath(dir));
}

PasswordOpen openWithPassword(const QString& dir, const QString& typed, bool readOnly) {
    const KeyMarker marker = dataFileMarker(dir);
    if (marker.state != KeyMarker::State::Found) throw store::Error(kCorrupt, "the key marker is damaged");
    WipedKey key{derivePasswordKey(typed, fileSalt(dir), marker.cost)};
    WipedKey keyText{store::rawKeyText(key.bytes)};
    PasswordOpen opened;
    if ((opened.db = openWith(dir, keyText.bytes, readOnly))) return opened;
    if ((opened.db = openWith(dir, store::databaseKey(dir), readOnly))) {
        opened.withSettingsKey = true;
        return opened;
    }
    if (store::laterPageMatchesKey(dataFilePath(dir), key.bytes))
        throw store::Error(kCorrupt, "the first page of the data file is damaged");
    return opened;
}

bool startupPasswordIsSet(store::Database& db, const QString& dir) {
    return dataFileMarker(dir).state != KeyMarker::State::Missing || book::passwordIsSet(db);
}

std::unique_ptr<store::Database> openIfSettingsKeyFits(const QString& dir, bool readOnly) {
    return openWith(dir, store::databaseKey(dir), readOnly);
}

void confirmKeyMarker(const QString& dir) {
    const KeyMarker marker = dataFileMarker(dir);
    if (marker.state == KeyMarker::State::Found && marker.pending)
        writeKeyMarker(dataFilePath(dir), marker.cost, MarkerStage::Set);
}

// The marker is pending while the file is re-keyed, so a kill at any moment leaves either the file
// as it was (the start-up then finds the old key fitting) or one that needs the new password. A
// re-key that fails has rolled back: the marker goes back to what it said before.
void changeStartupPassword(store::Database& db, const QString& dir, const QString& password) {
    const QString path = dataFilePath(dir);
    const KeyMarker marker = dataFileMarker(dir);
    const bool found = marker.state == KeyMarker::State::Found;
    if (password.isEmpty()) {
        if (marker.state != KeyMarker::State::Missing) {
            if (found) writeKeyMarker(path, marker.cost, MarkerStage::Pending);
            try {
                db.rekey(store::databaseKey(dir));
            } catch (...) {
                if (found && !marker.pending) writeKeyMarker(path, marker.cost, MarkerStage::Set);
                throw;
            }
            if (!removeKeyMarker(path)) throw std::runtime_error("cannot remove the key marker");
        }
    } else {
        // A changed password keeps the cost of the set one; both keys need a password, so a set
        // marker stays as it is while the file goes from one to the other.
        const DigestCost cost = found ? marker.cost : currentDigestCost();
        WipedKey key{derivePasswordKey(password, fileSalt(dir), cost)};
        WipedKey keyText{store::rawKeyText(key.bytes)};
        const bool settles = !found || marker.pending;
        if (settles) writeKeyMarker(path, cost, MarkerStage::Pending);
        try {
            db.rekey(keyText.bytes);
        } catch (...) {
            if (!found) removeKeyMarker(path);
            throw;
        }
        if (settles) writeKeyMarker(path, cost, MarkerStage::Set);
    }
    if (book::passwordIsSet(db)) storePassword(db, QString());
}

}  // namespace session
