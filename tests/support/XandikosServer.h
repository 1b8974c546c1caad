#pragma once

#include "support/DavServer.h"

namespace testing_support {

/// A real Xandikos for one test. It asks for no password (it takes whatever is sent), and its
/// principal is "/alice/", whose address book home is "/alice/contacts/".
class XandikosServer : public DavServer {
  public:
    XandikosServer();
    ~XandikosServer() override;
    void seedCards(const QString& bookName, const QList<QPair<QString, QByteArray>>& cards) override;
    QString name() const override { return QStringLiteral("Xandikos"); }

  private:
    bool tryStart(int port) override;
};

}  // namespace testing_support
