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

void changeStartupPassword(store::Database& db, const QString& dir, const QString& password) {
    const QString path = dataFilePath(dir);
    const KeyMarker marker = dataFileMarker(dir);
    if (password.isEmpty()) {
        if (marker.state != KeyMarker::State::Missing) {
            db.rekey(store::databaseKey(dir));
            if (!removeKeyMarker(path)) throw std::runtime_error("cannot remove the key marker");
        }
    } else {
        // A changed password keeps the cost of the set one, so the marker is never rewritten while
        // the file needs it.
        const DigestCost cost = marker.state == KeyMarker::State::Found ? marker.cost : currentDigestCost();
        WipedKey key{derivePasswordKey(password, fileSalt(dir), cost)};
        WipedKey keyText{store::rawKeyText(key.bytes)};
        if (marker.state != KeyMarker::State::Found) writeKeyMarker(path, cost);
        db.rekey(keyText.bytes);
    }
    if (book::passwordIsSet(db)) storePassword(db, QString());
}

}  // namespace session
