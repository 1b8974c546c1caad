#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace carddav {

/// Where the sync password is kept: the desktop's secret store (Secret Service or KWallet, through
/// qtkeychain), never pellund.ini or the data file. Both calls answer later, on this thread.
class Secrets {
  public:
    virtual ~Secrets() = default;
    /// The stored password, or nullopt; storeAvailable is false when the desktop has no secret
    /// store at all (the password is then asked for at each sync).
    virtual void read(const QString& key, std::function<void(std::optional<QString>, bool storeAvailable)> done) = 0;
    /// Stores the password; done(false) when there is no secret store to keep it.
    virtual void write(const QString& key, const QString& password, std::function<void(bool stored)> done) = 0;
};

/// The desktop's secret store, or the one a test installed.
Secrets& secrets();
/// Test hook: while installed, secrets() is this one and the desktop's store is never touched.
class SecretsForTests {
  public:
    explicit SecretsForTests(Secrets& replacement);
    ~SecretsForTests();
    SecretsForTests(const SecretsForTests&) = delete;
    SecretsForTests& operator=(const SecretsForTests&) = delete;
};

/// A password typed in this run, kept in memory only, so that without a secret store the exit
/// sync need not ask again.
void rememberForThisRun(const QString& key, const QString& password);
std::optional<QString> passwordForThisRun(const QString& key);

/// The name under which the password of this server and user is kept.
QString secretKey(const QString& url, const QString& user);

}  // namespace carddav
