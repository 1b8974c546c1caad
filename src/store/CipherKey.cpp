#include "store/CipherKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QFile>
#include <array>
#include <cstdint>

namespace store {
namespace {

// The page layout of our files (SQLCipher 3, cipher_page_size 4096, HMAC-SHA1 on): the encrypted
// data, then the page's IV and its HMAC, padded to the cipher's block size.
constexpr int kPageSize = 4096;
constexpr int kIvBytes = 16;
constexpr int kHmacBytes = 20;
constexpr int kReserveBytes = 48;
constexpr int kKeyBytes = 32;
// SQLCipher derives the page check key from the page key over the salt with each byte XORed with
// this mask, in two PBKDF2 rounds.
constexpr unsigned char kHmacSaltMask = 0x3a;
constexpr int kHmacKeyRounds = 2;

QByteArray pageAt(QFile& file, int pageNumber) {
    if (!file.seek(static_cast<qint64>(pageNumber - 1) * kPageSize)) return {};
    QByteArray page = file.read(kPageSize);
    return page.size() == kPageSize ? page : QByteArray();
}

bool pageCheckMatches(QByteArray page, std::uint32_t pageNumber, const unsigned char* hmacKey) {
    const int checked = kPageSize - kReserveBytes + kIvBytes;  // the data and the IV, then the page number
    const QByteArray stored = page.mid(checked, kHmacBytes);
    page.truncate(checked);
    for (int shift = 0; shift < 32; shift += 8) page.append(static_cast<char>((pageNumber >> shift) & 0xff));
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macSize = 0;
    if (!HMAC(EVP_sha1(), hmacKey, kKeyBytes, reinterpret_cast<const unsigned char*>(page.constData()),
              static_cast<size_t>(page.size()), mac.data(), &macSize))
        return false;
    return macSize == kHmacBytes && CRYPTO_memcmp(mac.data(), stored.constData(), kHmacBytes) == 0;
}

}  // namespace

std::optional<QByteArray> cipherSalt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray salt = file.read(kCipherSaltBytes);
    if (salt.size() != kCipherSaltBytes) return std::nullopt;
    return salt;
}

QByteArray rawKeyText(const QByteArray& key) {
    return "x'" + key.toHex() + "'";
}

bool laterPageMatchesKey(const QString& path, const QByteArray& key) {
    if (key.size() != kKeyBytes) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray salt = file.read(kCipherSaltBytes);
    if (salt.size() != kCipherSaltBytes) return false;
    for (char& c : salt) c = static_cast<char>(static_cast<unsigned char>(c) ^ kHmacSaltMask);
    std::array<unsigned char, kKeyBytes> hmacKey{};
    if (PKCS5_PBKDF2_HMAC_SHA1(key.constData(), kKeyBytes, reinterpret_cast<const unsigned char*>(salt.constData()),
                               kCipherSaltBytes, kHmacKeyRounds, kKeyBytes, hmacKey.data()) != 1)
        return false;
    const qint64 pages = file.size() / kPageSize;
    bool match = false;
    // A few pages are enough: with the wrong key none of them checks.
    for (int n = 2; n <= pages && n <= 8 && !match; ++n) {
        const QByteArray page = pageAt(file, n);
        match = !page.isEmpty() && pageCheckMatches(page, static_cast<std::uint32_t>(n), hmacKey.data());
    }
    OPENSSL_cleanse(hmacKey.data(), hmacKey.size());
    return match;
}

}  // namespace store
