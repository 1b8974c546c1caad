#include "store/CipherKey.h"

// SHA1_Transform, the block function, is kept by OpenSSL 3 as a deprecated interface; the page
// key's derivation needs it to run without the general interface's cost in each round.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QFile>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "store/Processors.h"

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

// SQLCipher 3's derivation of the page key from a passphrase.
constexpr int kKeyRounds = 64000;
constexpr int kShaBlock = 64;
constexpr int kShaBytes = 20;

void putBigEndian(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

// The HMAC-SHA1 of one key: the hash states after its inner and its outer pad, which every round
// goes on from.
struct HmacStates {
    SHA_CTX inner;
    SHA_CTX outer;
    explicit HmacStates(const QByteArray& passphrase) {
        unsigned char key[kShaBlock] = {};
        if (passphrase.size() > kShaBlock)
            SHA1(reinterpret_cast<const unsigned char*>(passphrase.constData()), static_cast<size_t>(passphrase.size()),
                 key);
        else
            std::memcpy(key, passphrase.constData(), static_cast<size_t>(passphrase.size()));
        unsigned char pad[kShaBlock];
        for (int i = 0; i < kShaBlock; ++i) pad[i] = key[i] ^ 0x36;
        SHA1_Init(&inner);
        SHA1_Update(&inner, pad, kShaBlock);
        for (int i = 0; i < kShaBlock; ++i) pad[i] = key[i] ^ 0x5c;
        SHA1_Init(&outer);
        SHA1_Update(&outer, pad, kShaBlock);
        OPENSSL_cleanse(key, sizeof key);
        OPENSSL_cleanse(pad, sizeof pad);
    }
    ~HmacStates() {
        OPENSSL_cleanse(&inner, sizeof inner);
        OPENSSL_cleanse(&outer, sizeof outer);
    }
    // One hash over a message of 20 bytes, already in the block with its padding: a single block.
    // state is the caller's, which wipes it once after all the rounds.
    static void digestBlock(const SHA_CTX& from, SHA_CTX& state, unsigned char* block, unsigned char* out) {
        state = from;
        SHA1_Transform(&state, block);
        for (int i = 0; const unsigned int h : {state.h0, state.h1, state.h2, state.h3, state.h4})
            putBigEndian(out + 4 * i++, h);
    }
};

// Block `index` of PBKDF2: the first round over the salt and the index, then each round over the
// last one's 20 bytes, all of them XORed together.
void derivedBlock(const HmacStates& hmac, const QByteArray& salt, std::uint32_t index, unsigned char* out) {
    unsigned char u[kShaBytes];
    SHA_CTX first = hmac.inner;
    unsigned char indexBytes[4];
    putBigEndian(indexBytes, index);
    SHA1_Update(&first, salt.constData(), static_cast<size_t>(salt.size()));
    SHA1_Update(&first, indexBytes, sizeof indexBytes);
    SHA1_Final(u, &first);
    SHA_CTX second = hmac.outer;
    SHA1_Update(&second, u, kShaBytes);
    SHA1_Final(u, &second);
    unsigned char sum[kShaBytes];
    std::memcpy(sum, u, kShaBytes);
    // The 20 bytes after a pad's 64, padded as SHA-1 pads a message of 84 bytes (672 bits).
    unsigned char block[kShaBlock] = {};
    block[kShaBytes] = 0x80;
    block[kShaBlock - 2] = (672 >> 8) & 0xff;
    block[kShaBlock - 1] = 672 & 0xff;
    SHA_CTX work;
    for (int round = 1; round < kKeyRounds; ++round) {
        std::memcpy(block, u, kShaBytes);
        HmacStates::digestBlock(hmac.inner, work, block, block);
        HmacStates::digestBlock(hmac.outer, work, block, u);
        for (int i = 0; i < kShaBytes; ++i) sum[i] ^= u[i];
    }
    std::memcpy(out, sum, kShaBytes);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(sum, sizeof sum);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(&first, sizeof first);
    OPENSSL_cleanse(&second, sizeof second);
    OPENSSL_cleanse(&work, sizeof work);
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

QByteArray derivePageKey(const QByteArray& passphrase, const QByteArray& salt) {
    const HmacStates hmac(passphrase);
    unsigned char blocks[2 * kShaBytes];
    // The two blocks do not depend on each other: the second is made beside the first, or after
    // it when no thread can be had.
    std::thread second;
    try {
        second = std::thread([&hmac, &salt, &blocks] { derivedBlock(hmac, salt, 2, blocks + kShaBytes); });
        keepOffThisProcessor(second);
    } catch (const std::system_error&) {
        derivedBlock(hmac, salt, 2, blocks + kShaBytes);
    }
    derivedBlock(hmac, salt, 1, blocks);
    if (second.joinable()) second.join();
    QByteArray key(reinterpret_cast<const char*>(blocks), kKeyBytes);
    OPENSSL_cleanse(blocks, sizeof blocks);
    return key;
}

namespace {

// x'<hex of each part>', written into one buffer so that no copy of the key is left unwiped.
QByteArray hexKeyText(std::initializer_list<const QByteArray*> parts) {
    static constexpr char kDigits[] = "0123456789abcdef";
    qsizetype bytes = 0;
    for (const QByteArray* part : parts) bytes += part->size();
    QByteArray text(3 + 2 * bytes, Qt::Uninitialized);
    char* out = text.data();
    *out++ = 'x';
    *out++ = '\'';
    for (const QByteArray* part : parts)
        for (const char c : *part) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = kDigits[b >> 4];
            *out++ = kDigits[b & 0xf];
        }
    *out = '\'';
    return text;
}

void wipe(QByteArray& bytes) {
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

}  // namespace

QByteArray rawKeyText(const QByteArray& key) {
    return hexKeyText({&key});
}

bool isRawKeyText(const QByteArray& key) {
    return key.startsWith("x'") || key.startsWith("X'");
}

QByteArray newCipherSalt() {
    QByteArray salt(kCipherSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kCipherSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a new file's salt");
    return salt;
}

NewFileKey::NewFileKey(const QByteArray& key) : create_(key), open_(key) {
    if (key.isEmpty() || isRawKeyText(key)) return;
    const QByteArray salt = newCipherSalt();
    QByteArray pageKey = derivePageKey(key, salt);
    create_ = hexKeyText({&pageKey, &salt});
    open_ = hexKeyText({&pageKey});
    derived_ = true;
    wipe(pageKey);
}

NewFileKey::~NewFileKey() {
    if (!derived_) return;
    wipe(create_);
    wipe(open_);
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
