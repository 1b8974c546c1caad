#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "session/CommandLine.h"

namespace store {
class Database;
}

namespace cli {

/// The exit status of a query, as mail programs read it.
enum class QueryStatus { Found = 0, NoMatch = 1, Failed = 3 };

/// One address that a query found, as the mail program gets it.
struct QueryMatch {
    QString address;
    QString name;
    QString folders;  // the folder paths of the address, joined by ", "; empty without a folder
};

/// The addresses whose name, address or reading holds text, found as the main window's search
/// finds them (its folding, rōmaji for kana) and in its list order.
std::vector<QueryMatch> findAddresses(store::Database& db, const QString& text);

/// The answer in mutt's query_command form: a first line for the user, then
/// address<TAB>name<TAB>folders for each match; tabs and line ends inside a value become spaces.
QString muttAnswer(const std::vector<QueryMatch>& matches, const QString& text, session::Language language);

/// Why the data file could not be read for a query; what() is the message for the user (UTF-8).
class QueryFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Opens data.mdb of dir for reading only: no lock is taken and nothing is written, so a running
/// program goes on undisturbed, and a write of that program is waited out (the busy timeout).
/// A file behind a start-up password asks password() for it (empty: none could be had). Throws
/// QueryFailure with the reason, in language.
std::unique_ptr<store::Database> openForQuery(const QString& dir,
                                              const std::function<std::optional<QString>()>& password,
                                              session::Language language);

}  // namespace cli
