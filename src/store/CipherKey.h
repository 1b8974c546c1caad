#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace store {

/// The bytes at the start of a data file that SQLCipher leaves unencrypted: the file's own random
/// salt, drawn when the file was made and kept through every re-key.
inline constexpr int kCipherSaltBytes = 16;

/// The salt of the data file at path, read as plain bytes without opening the file as a database;
/// nothing when the file is missing or shorter than a salt.
std::optional<QByteArray> cipherSalt(const QString& path);

/// The page key SQLCipher derives from a passphrase and a file's salt (PBKDF2-HMAC-SHA1, 64,000
/// rounds, 32 bytes), in half its time: SQLCipher goes through OpenSSL's general interface for each
/// of the 256,000 SHA-1 blocks, this goes to the block function. Handed over with rawKeyText() it
/// opens the file as the passphrase does. Wipe it after use.
QByteArray derivePageKey(const QByteArray& passphrase, const QByteArray& salt);

/// The key text that hands SQLCipher a raw 256-bit key (x'...' in hex): it is used as the page key
/// as it is, with no key derivation of SQLCipher's own. key must be 32 bytes.
QByteArray rawKeyText(const QByteArray& key);

/// Whether a key is a raw key text (x'...'), which goes to SQLCipher as it is; any other key is a
/// passphrase.
bool isRawKeyText(const QByteArray& key);

/// A salt for a new file, from the system's cryptographic random source. Throws std::runtime_error
/// when the source gives none.
QByteArray newCipherSalt();

/// The key texts of a new file, derived here once. For a passphrase, the page key is derived over a
/// salt drawn here and handed to SQLCipher with that salt (x'...' of key and salt), which a new file
/// writes as its first bytes: the file is then the one SQLCipher makes from the passphrase itself,
/// and the passphrase opens it. A raw key, or none, goes as it is. Both texts are wiped when this goes.
class NewFileKey {
  public:
    explicit NewFileKey(const QByteArray& key);
    ~NewFileKey();
    NewFileKey(const NewFileKey&) = delete;
    NewFileKey& operator=(const NewFileKey&) = delete;

    /// What the file is made with.
    const QByteArray& createText() const { return create_; }
    /// What opens the made file again without a second derivation: the page key alone, as the salt
    /// is in the file by then.
    const QByteArray& openText() const { return open_; }

  private:
    QByteArray create_;
    QByteArray open_;
    bool derived_ = false;
};

/// Whether a page other than the first carries a valid page check (HMAC) for the raw key. After a
/// failed open with a key derived from the right password this tells a damaged first page from a
/// wrong password; a file of a single page gives false.
bool laterPageMatchesKey(const QString& path, const QByteArray& key);

}  // namespace store
