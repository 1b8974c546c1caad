/*
 * Reads and writes the sync password through asynchronous qtkeychain jobs, and separately keeps
 * typed passwords in a map in memory. The two do not feed each other: a read never looks in the
 * map and a write never fills it. Callers reach the store through secrets(), which follows a
 * shared pointer that SecretsForTests sets and clears.
 */
#include "carddav/Secrets.h"

#include <qt6keychain/keychain.h>

#include <QHash>

namespace carddav {
namespace {

const QString kService = QStringLiteral("Pellund CardDAV");

// Tells an unusable store from a usable one without the password: a missing entry makes read
// answer nullopt with true, denied access nullopt with false.
bool noStore(QKeychain::Error e) {
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented || e == QKeychain::AccessDenied;
}

// qtkeychain keeps nothing in a plain file unless told to (insecure fallback), and we never do.
class DesktopSecrets : public Secrets {
  public:
    void read(const QString& key, std::function<void(std::optional<QString>, bool)> done) override {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        // The job deletes itself after finishing, so its pointer must not be kept beyond the
        // callback.
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (read->error() == QKeychain::NoError)
                done(read->textData(), true);
            else
                done(std::nullopt, !noStore(read->error()));
        });
        job->start();
    }
    void write(const QString& key, const QString& password, std::function<void(bool)> done) override {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setAutoDelete(true);
        job->setKey(key);
        job->setTextData(password);
        // Unlike in read, every error counts the same here and gives false.
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [done](QKeychain::Job* j) { done(j->error() == QKeychain::NoError); });
        job->start();
    }
};

// Not owned; null means the desktop's store.
Secrets* installed = nullptr;

}  // namespace

Secrets& secrets() {
    static DesktopSecrets desktop;
    return installed ? *installed : desktop;
}

// The replacement must outlive this object. The destructor returns to the desktop's store, not to
// an earlier replacement, so these objects must not be nested.
SecretsForTests::SecretsForTests(Secrets& replacement) {
    installed = &replacement;
}
SecretsForTests::~SecretsForTests() {
    installed = nullptr;
}

namespace {
QHash<QString, QString>& typedThisRun() {
    static QHash<QString, QString> passwords;
    return passwords;
}
}  // namespace

void rememberForThisRun(const QString& key, const QString& password) {
    typedThisRun().insert(key, password);
}

std::optional<QString> passwordForThisRun(const QString& key) {
    const auto it = typedThisRun().constFind(key);
    // Nothing remembered gives nullopt, which differs from a remembered empty password.
    if (it == typedThisRun().constEnd()) return std::nullopt;
    return *it;
}

// The URL is taken as written, so even an added trailing slash gives another key.
QString secretKey(const QString& url, const QString& user) {
    return user + u'@' + url;
}

}  // namespace carddav
