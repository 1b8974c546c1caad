#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

/// A CardDAV server that misbehaves on purpose (DavProxy.py): in front of a real one with
/// "--upstream URL" and the options that say what it changes, or hostile on its own ("--huge N",
/// "--drip"). On 127.0.0.1 on a free port; stopped by the destructor.
class DavProxy {
  public:
    explicit DavProxy(const QStringList& options);
    ~DavProxy();
    DavProxy(const DavProxy&) = delete;
    DavProxy& operator=(const DavProxy&) = delete;

    /// http://127.0.0.1:<port>/ followed by path (without its leading slash).
    QString url(const QString& path = {}) const;

  private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace testing_support
