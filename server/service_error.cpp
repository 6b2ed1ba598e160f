/*
 * Translates each ErrorKind into its HTTP status and its short text code through two parallel
 * switches.
 */
#include "server/service_error.h"

namespace server {

int HttpStatus(ErrorKind kind) {
  // There is no default label, so compilers can warn when a new kind lacks a case.
  switch (kind) {
    case ErrorKind::kInvalidRequest: return 400;
    case ErrorKind::kUnauthorized: return 401;
    case ErrorKind::kNotFound: return 404;
    case ErrorKind::kTooLarge: return 413;
    case ErrorKind::kRateLimited: return 429;
    case ErrorKind::kUnavailable: return 503;
    case ErrorKind::kInternal: return 500;
  }
  return 500;
}

const char* ErrorCode(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kInvalidRequest: return "invalid_request";
    case ErrorKind::kUnauthorized: return "unauthorized";
    case ErrorKind::kNotFound: return "not_found";
    case ErrorKind::kTooLarge: return "too_large";
    case ErrorKind::kRateLimited: return "rate_limited";
    case ErrorKind::kUnavailable: return "unavailable";
    case ErrorKind::kInternal: return "internal";
  }
  // Reached only by a value outside the enumerators, which HttpStatus likewise treats as internal.
  return "internal";
}

}  // namespace server
