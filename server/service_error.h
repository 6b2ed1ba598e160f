// Errors the leaderboard service reports to its callers. Each kind maps to
// one HTTP status, so the embedded and the HTTP transports report alike.
#pragma once

#include <stdexcept>
#include <string>

namespace server {

enum class ErrorKind {
  kInvalidRequest,   // malformed or invalid input: 400
  kUnauthorized,     // missing, forged or expired ticket: 401
  kNotFound,         // unknown account without create_account: 404
  kTooLarge,         // body over the limit: 413
  kRateLimited,      // past the per-client limit: 429
  kUnavailable,      // the database cannot be reached: 503
  kInternal,         // anything else: 500
};

/// HTTP status for an error kind.
int HttpStatus(ErrorKind kind);
/// Short machine-readable code, the "error" field of an error body.
const char* ErrorCode(ErrorKind kind);

/// Thrown by the service core; the message is safe to show to the caller
/// (it never holds a ticket or a custom identifier).
class ServiceError : public std::runtime_error {
 public:
  ServiceError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

/// Thrown by a store when its database is unreachable or failing; the
/// service turns it into kUnavailable.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace server
