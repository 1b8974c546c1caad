/*
 * Turns a start-up password into an Argon2id text and later checks typed text against what was
 * stored. A check first looks at the leading marker: marked values go through a form and cost
 * check and then to libsodium, the rest are compared as clear text by way of fixed-length hashes.
 * The cost check runs before any Argon2id work, so a stored value cannot demand more memory or
 * time than the limits allow. The default cost is one variable for the whole process, which a
 * scoped object swaps and puts back.
 */
#include "session/PasswordDigest.h"

#include <sodium.h>
#include <unistd.h>

#include <QRegularExpression>
#include <array>
#include <stdexcept>

namespace session {
namespace {

DigestCost activeCost = kProgramDigestCost;

// The static runs sodium_init() once and keeps its result, so after a failure each later call
// throws again.
void initSodium() {
    // sodium_init() is safe to call again; it returns 1 when already done and -1 only on failure.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

// libsodium reads a stored digest as a NUL-terminated text of fewer than crypto_pwhash_STRBYTES
// bytes; a longer value cannot be one of ours.
bool toDigestBuffer(const QString& stored, std::array<char, crypto_pwhash_STRBYTES>& out) {
    const QByteArray ascii = stored.toUtf8();
    // The equal case is refused too, as one byte must stay zero to end the text.
    if (ascii.size() >= static_cast<qsizetype>(out.size())) return false;
    out.fill('\0');
    std::copy(ascii.begin(), ascii.end(), out.begin());
    return true;
}

// A keyless BLAKE2b digest of the exact UTF-16 code units, so two texts of different lengths are
// compared in the same time as two of equal length.
std::array<unsigned char, crypto_generichash_BYTES> fingerprint(const QString& text) {
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.utf16()),
                       static_cast<unsigned long long>(text.size()) * sizeof(char16_t), nullptr, 0);
    return out;
}

// sodium_memcmp needs equal lengths, which the hashes give whatever was typed. They are wiped
// because an unkeyed hash of a password can be tested against guesses.
bool clearFormMatches(const QString& stored, const QString& typed) {
    auto a = fingerprint(stored);
    auto b = fingerprint(typed);
    const bool same = sodium_memcmp(a.data(), b.data(), a.size()) == 0;
    sodium_memzero(a.data(), a.size());
    sodium_memzero(b.data(), b.size());
    return same;
}

// libsodium's text form, with the salt and the digest in unpadded Base64; argon2id salts are at
// least 8 bytes (11 characters), digests at least 4 (6 characters).
const QRegularExpression& digestForm() {
    // Group 1 is the memory in KiB, group 2 the passes. Ten digits at most always fit 64 bits, so
    // the later number conversions cannot overflow. \z, unlike $, refuses a trailing newline.
    static const QRegularExpression form(
        QStringLiteral("\\A\\$argon2id\\$v=19\\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=1\\$[A-Za-z0-9+/"
                       "]{11,}\\$[A-Za-z0-9+/]{6,}\\z"));
    return form;
}

bool digestMatches(const QString& stored, const QString& typed) {
    std::array<char, crypto_pwhash_STRBYTES> str{};
    if (!digestIsSound(stored) || !toDigestBuffer(stored, str)) return false;
    QByteArray bytes = typed.toUtf8();
    const bool same =
        crypto_pwhash_str_verify(str.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
    wipe(bytes);
    return same;
}

}  // namespace

std::size_t machineMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMostDigestMemory;  // unknown: the fixed limit alone
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

// The work limit is 16 x 2 passes x 128 MiB = 4 GiB, so 2 GiB at 2 passes is just allowed, while 1
// GiB at 5 passes fails although each number is within its own limit.
bool costIsWithinBounds(DigestCost cost, std::size_t machineMemory) {
    const double memory = double(cost.memoryBytes);
    return cost.passes >= crypto_pwhash_OPSLIMIT_MIN && cost.passes <= kMostDigestPasses &&
           cost.memoryBytes >= crypto_pwhash_MEMLIMIT_MIN && cost.memoryBytes <= kMostDigestMemory &&
           cost.memoryBytes <= machineMemory && memory * double(cost.passes) <= kMostDigestWork;
}

DigestCost currentDigestCost() {
    return activeCost;
}

// Nested objects must end in reverse order, since each puts back the cost it found.
ScopedDigestCost::ScopedDigestCost(DigestCost cost) : previous_(activeCost) {
    activeCost = cost;
}
ScopedDigestCost::~ScopedDigestCost() {
    activeCost = previous_;
}

QString digestPassword(const QString& password, DigestCost cost) {
    initSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    QByteArray bytes = password.toUtf8();
    // The algorithm is named so that the text begins with the marker isDigest looks for.
    const int rc = crypto_pwhash_str_alg(out.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                         cost.passes, cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is checked, so the throwing path leaves no copy here either.
    wipe(bytes);
    if (rc != 0) throw std::runtime_error("not enough memory for the password digest");
    return QString::fromLatin1(out.data());
}

// Looks at the prefix alone, so a damaged digest still counts as one and is refused by
// digestMatches, not compared as clear text.
bool isDigest(const QString& stored) {
    return stored.startsWith(kDigestMarker);
}

bool digestIsSound(const QString& stored) {
    if (stored.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES)) return false;
    const QRegularExpressionMatch m = digestForm().match(stored);
    if (!m.hasMatch()) return false;
    const unsigned long long memoryKiB = m.captured(1).toULongLong();
    // The text gives KiB, the limit is in bytes: m=131072 is below 4194304 and becomes 128 MiB.
    if (memoryKiB > kMostDigestMemory / 1024) return false;
    return costIsWithinBounds({m.captured(2).toULongLong(), static_cast<std::size_t>(memoryKiB) * 1024});
}

// Initialises libsodium for both helpers, which do not do so themselves.
bool passwordMatches(const QString& stored, const QString& typed) {
    initSodium();
    return isDigest(stored) ? digestMatches(stored, typed) : clearFormMatches(stored, typed);
}

bool needsFreshDigest(const QString& stored, DigestCost cost) {
    initSodium();
    std::array<char, crypto_pwhash_STRBYTES> str{};
    if (!digestIsSound(stored) || !toDigestBuffer(stored, str)) return true;
    // libsodium answers 1 for another cost and -1 for a text it cannot read; both ask for a new
    // digest.
    return crypto_pwhash_str_needs_rehash(str.data(), cost.passes, cost.memoryBytes) != 0;
}

void wipe(QByteArray& bytes) {
    // data() on a shared array would first make a private copy, and the zeros would land in that
    // copy alone.
    if (!bytes.isEmpty() && bytes.isDetached()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

void wipe(QString& text) {
    if (!text.isEmpty() && text.isDetached())
        sodium_memzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

}  // namespace session
