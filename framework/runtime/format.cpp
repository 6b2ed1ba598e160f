#include "framework/runtime/format.h"

#include <charconv>  // Required for: std::to_chars (exact and locale-free)
#include <cmath>

namespace fw {

namespace {

constexpr int kSignificantDigits = 7;

// The float's exact decimal expansion as digits "d.ddd..." and a power of ten.
// A float has at most 112 significant decimal digits; 120 keeps it exact, so
// rounding below works on the true value rather than a pre-rounded one.
struct Decimal {
  std::string digits;  // no decimal point, first digit non-zero (or "0")
  int exponent = 0;    // value = 0.digits... * 10^(exponent + 1)
};

Decimal ExactDecimal(float magnitude) {
  char buffer[160];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 120);
  (void)ec;  // the buffer is large enough for any float at this precision
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  Decimal d;
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') d.digits.push_back(c);
  }
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), d.exponent);
  return d;
}

// Rounds to at most `count` digits, half away from zero, and drops trailing zeros.
void RoundDigits(Decimal& d, int count) {
  if (static_cast<int>(d.digits.size()) > count) {
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
      int i = count - 1;
      while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
      } else {
        ++d.digits[static_cast<std::size_t>(i)];
      }
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on chains of string '+'.
std::string Scientific(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1, std::string::npos);
  }
  out.append(d.exponent < 0 ? "E-" : "E+");
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out.push_back('0');
  out.append(std::to_string(magnitude));
  return out;
}

std::string Fixed(const Decimal& d) {
  const auto n = static_cast<int>(d.digits.size());
  std::string out;
  if (d.exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out.append(d.digits);
  } else if (d.exponent + 1 >= n) {
    out.append(d.digits);
    const int zeros = d.exponent + 1 - n;  // >= 0 in this branch
    out.append(static_cast<std::size_t>(zeros), '0');
  } else {
    const int before = d.exponent + 1;  // digits before the point, > 0 in this branch
    const auto point = static_cast<std::size_t>(before);
    out.append(d.digits, 0, point);
    out.push_back('.');
    out.append(d.digits, point, std::string::npos);
  }
  return out;
}

}  // namespace

std::string FormatInt(long long value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0.0f) return "0";
  Decimal d = ExactDecimal(std::fabs(value));
  RoundDigits(d, kSignificantDigits);
  const bool scientific = d.exponent >= kSignificantDigits || d.exponent < -4;
  std::string out = value < 0 ? "-" : "";
  out.append(scientific ? Scientific(d) : Fixed(d));
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out.append(text);
  return out;
}

}  // namespace fw
