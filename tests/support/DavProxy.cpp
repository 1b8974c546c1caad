/*
 * Runs a Python server script as a child process for as long as the object lives; the constructor
 * returns only once the child has announced its port, which url() builds on.
 */
#include "support/DavProxy.h"

#include <signal.h>
#include <sys/prctl.h>

#include <stdexcept>

#include "support/DavServer.h"

namespace testing_support {

DavProxy::DavProxy(const QStringList& options) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that is killed takes its server with it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral(PELLUND_DAV_PROXY)} + options);
    if (!process_.waitForStarted(10000)) throw std::runtime_error("python3 did not start");
    // A child that exits early ends this wait at once with the exception.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(15000)) throw std::runtime_error("the test server did not say it was ready");
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("ready ")) throw std::runtime_error("the test server said " + line.toStdString());
    // Skips the six characters of "ready ", so "ready 40123" gives 40123.
    port_ = line.mid(6).toInt();
}

DavProxy::~DavProxy() {
    process_.kill();
    process_.waitForFinished(5000);
}

QString DavProxy::url(const QString& path) const {
    return loopbackUrl(port_, path);
}

}  // namespace testing_support
