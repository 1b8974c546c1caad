#include "session/PasswordKey.h"

#include <sodium.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace session {
namespace {

const QByteArray kFirstLine = "Pellund start-up password key 1";
const QByteArray kSetLine = "set";
const QByteArray kPendingLine = "pending";
constexpr int kKeyBytes = 32;

// "argon2id passes=N memory=BYTES", within the bounds of every stored cost: a marker that asks for
// more is damaged, not ours, and no derivation is run for it.
bool parseCost(const QByteArray& line, DigestCost& cost) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0] != "argon2id" || !words[1].startsWith("passes=") ||
        !words[2].startsWith("memory="))
        return false;
    bool passesOk = false, memoryOk = false;
    const qulonglong passes = words[1].mid(7).toULongLong(&passesOk);
    const qulonglong memory = words[2].mid(7).toULongLong(&memoryOk);
    if (!passesOk || !memoryOk || memory > kMostDigestMemory) return false;
    const DigestCost read{passes, static_cast<std::size_t>(memory)};
    if (!costIsWithinBounds(read)) return false;
    cost = read;
    return true;
}

// The third line says whether the change that wrote the marker finished. A marker of an earlier
// version has none; it was written before its file was re-keyed, so it is as sure as a pending one.
bool parseStage(const QList<QByteArray>& lines, bool& pending) {
    if (lines.size() < 3 || lines[2].isEmpty()) {
        pending = true;
        return lines.size() < 4 || lines[3].isEmpty();
    }
    if (lines[2] != kSetLine && lines[2] != kPendingLine) return false;
    pending = lines[2] == kPendingLine;
    return true;
}

}  // namespace

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, DigestCost cost) {
    static_assert(crypto_pwhash_SALTBYTES == 16);
    if (!costIsWithinBounds(cost)) throw std::runtime_error("the key's cost is beyond what the program may spend");
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    if (salt.size() != crypto_pwhash_SALTBYTES) throw std::runtime_error("the data file has no salt");
    QByteArray key(kKeyBytes, '\0');
    QByteArray bytes = password.toUtf8();
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes, bytes.constData(),
                                 static_cast<unsigned long long>(bytes.size()),
                                 reinterpret_cast<const unsigned char*>(salt.constData()), cost.passes,
                                 cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13);
    wipe(bytes);
    if (rc != 0) throw std::runtime_error("not enough memory for the password key");
    return key;
}

QString keyMarkerPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".key");
}

KeyMarker readKeyMarker(const QString& dataFile) {
    QFile file(keyMarkerPath(dataFile));
    if (!file.exists()) return {};
    KeyMarker marker;
    marker.state = KeyMarker::State::Damaged;
    // A FIFO or a device in its place would hold the start-up: only a regular file is read.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) return marker;
    const QList<QByteArray> lines = file.read(1024).split('\n');
    if (lines.size() >= 2 && lines[0] == kFirstLine && parseCost(lines[1], marker.cost) &&
        parseStage(lines, marker.pending))
        marker.state = KeyMarker::State::Found;
    return marker;
}

void writeKeyMarker(const QString& dataFile, DigestCost cost, MarkerStage stage) {
    QSaveFile out(keyMarkerPath(dataFile));
    const QByteArray text = kFirstLine + "\nargon2id passes=" + QByteArray::number(cost.passes) +
                            " memory=" + QByteArray::number(static_cast<qulonglong>(cost.memoryBytes)) + "\n" +
                            (stage == MarkerStage::Set ? kSetLine : kPendingLine) + "\n";
    const bool done = out.open(QIODevice::WriteOnly) &&
                      out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                      out.write(text) == text.size() && out.commit();
    if (!done)
        throw std::runtime_error("cannot write the key marker: " +
                                 QStringLiteral("%1: %2").arg(out.fileName(), out.errorString()).toStdString());
}

bool removeKeyMarker(const QString& dataFile) {
    const QString path = keyMarkerPath(dataFile);
    return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace session
