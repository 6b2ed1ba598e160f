// Forced into every game source of the browser build: the pieces of C++20
// this toolchain's C++ library does not have yet, with the standard's
// meaning. The C library's printf and strtod are exact and, in a page,
// always in the C locale, so they stand in for the floating-point charconv.
#pragma once

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace web_compat {

inline to_chars_result Put(char* first, char* last, int written) {
  if (written < 0 || written >= last - first) return {last, errc::value_too_large};
  return {first + written, errc()};
}

// The shortest text that reads back as the same value, as plain to_chars gives.
template <class T>
to_chars_result Shortest(char* first, char* last, T value) {
  char buffer[64];
  int written = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    written = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
  }
  if (written < 0 || written > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(written));
  return {first + written, errc()};
}

template <class T>
to_chars_result Formatted(char* first, char* last, T value, chars_format format, int precision) {
  const char* spec = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
  return Put(first, last, std::snprintf(first, static_cast<size_t>(last - first), spec, precision,
                                        static_cast<double>(value)));
}

}  // namespace web_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
  return web_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return web_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
  return web_compat::Formatted(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  return web_compat::Formatted(first, last, value, format, precision);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  // strtod wants a terminated text and reads more forms (hex, leading spaces) than from_chars.
  char buffer[128];
  const size_t n = static_cast<size_t>(last - first);
  if (n == 0 || n >= sizeof buffer || *first == ' ' || *first == '+' ||
      (n > 1 && (first[1] == 'x' || first[1] == 'X')))
    return {first, errc::invalid_argument};
  std::memcpy(buffer, first, n);
  buffer[n] = '\0';
  char* end = nullptr;
  const double parsed = std::strtod(buffer, &end);
  if (end == buffer) return {first, errc::invalid_argument};
  value = parsed;
  return {first + (end - buffer), errc()};
}

}  // namespace std
#endif
