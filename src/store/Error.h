#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

namespace store {

/// SQLite's result code for "file is not a database": a wrong key, a damaged or a foreign file.
inline constexpr int kNotADatabase = 26;

/// A failure reported by SQLite, with its result code and message.
class Error : public std::runtime_error {
  public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    /// SQLite's primary or extended result code (SQLITE_NOTADB, SQLITE_FULL, ...).
    int code() const { return code_; }

  private:
    int code_;
};

/// The text of a failure, as it goes into a message for the user. Every exception of the program
/// carries UTF-8 (SQLite's messages, paths, our own words); this is the one place that turns
/// what() into a QString.
inline QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace store
