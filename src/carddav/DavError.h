#pragma once

#include <QString>
#include <stdexcept>

namespace carddav {

/// Why a request to the server failed. The sync stops at the first one and tells the user.
class DavError : public std::runtime_error {
  public:
    enum class Kind {
        Network,             // no connection, a timeout, a TLS failure
        Unauthorized,        // 401: wrong user or password
        PreconditionFailed,  // 412: someone else changed the address since we read it
        Refused,             // another 4xx: the server will not do it
        ServerError,         // 5xx
        BadReply,            // an answer that is not what WebDAV promises
        Insecure,            // a plain http URL to another machine: the password would travel in clear
    };
    DavError(Kind kind, int status, const QString& detail)
        : std::runtime_error(detail.toStdString()), kind_(kind), status_(status), detail_(detail) {}
    Kind kind() const { return kind_; }
    int status() const { return status_; }
    const QString& detail() const { return detail_; }

  private:
    Kind kind_;
    int status_;
    QString detail_;
};

}  // namespace carddav
