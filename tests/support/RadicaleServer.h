#pragma once

#include "support/DavServer.h"

namespace testing_support {

/// A real Radicale for one test, with one user whose password is stored in plain text.
class RadicaleServer : public DavServer {
  public:
    RadicaleServer();
    ~RadicaleServer() override;
    void seedCards(const QString& bookName, const QList<QPair<QString, QByteArray>>& cards) override;
    QString name() const override { return QStringLiteral("Radicale"); }

  private:
    bool tryStart(int port) override;
};

}  // namespace testing_support
