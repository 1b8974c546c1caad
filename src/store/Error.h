#pragma once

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

}  // namespace store
