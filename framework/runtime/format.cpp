#include "framework/runtime/format.h"

#include <charconv>  // Required for: std::to_chars (exact and locale-free)
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fw {

namespace {

constexpr std::size_t kSignificantDigits = 7;

// The float's exact decimal expansion as digits "d.ddd..." and a power of ten.
// A float has at most 112 significant decimal digits; 121 keeps it exact, so
// rounding below works on the true value rather than a pre-rounded one. The
// digits live on the stack: a label formats a number every frame.
struct Decimal {
  char digits[128];    // no decimal point, first digit non-zero (or "0")
  std::size_t n = 0;   // digits in use
  int exponent = 0;    // value = 0.digits... * 10^(exponent + 1)
  std::string_view view() const { return {digits, n}; }
};

void DecimalDigits(float magnitude, int precision, Decimal& d) {
  char buffer[160];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision);
  (void)ec;  // the buffer is large enough for any float at this precision
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  d.n = 0;
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9' && d.n < sizeof d.digits) d.digits[d.n++] = c;
  }
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), d.exponent);
}

// The leading digits of the float's exact expansion, enough to round to
// kSignificantDigits. Printing all of them is slow (a clock label does this
// every frame), so it prints 21 digits first: correctly rounded, they match
// the exact ones in the first eight places unless the rounding carried into
// them, which leaves every digit after the eighth a zero. Only then does it
// print the exact expansion.
void ExactDecimal(float magnitude, Decimal& d) {
  constexpr int kShortPrecision = 20;
  DecimalDigits(magnitude, kShortPrecision, d);
  bool mayHaveCarried = true;
  for (std::size_t i = kSignificantDigits + 1; i < d.n; ++i) {
    if (d.digits[i] != '0') {
      mayHaveCarried = false;
      break;
    }
  }
  if (mayHaveCarried) DecimalDigits(magnitude, 120, d);
}

// Rounds to at most `count` digits, half away from zero, and drops trailing zeros.
void RoundDigits(Decimal& d, std::size_t count) {
  if (d.n > count) {
    const bool up = d.digits[count] >= '5';
    d.n = count;
    if (up) {
      std::size_t i = count;
      while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
      if (i == 0) {
        // 9.99... rounded up: "1" followed by the zeros, one more power of ten.
        d.digits[0] = '1';
        ++d.exponent;
      } else {
        ++d.digits[i - 1];
      }
    }
  }
  while (d.n > 1 && d.digits[d.n - 1] == '0') --d.n;
}

void AppendScientific(const Decimal& d, std::string& out) {
  out.push_back(d.digits[0]);
  if (d.n > 1) {
    out.push_back('.');
    out.append(d.view().substr(1));
  }
  out.append(d.exponent < 0 ? "E-" : "E+");
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out.push_back('0');
  char buffer[8];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  (void)ec;
  out.append(buffer, end);
}

void AppendFixed(const Decimal& d, std::string& out) {
  const auto n = static_cast<int>(d.n);
  if (d.exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out.append(d.view());
  } else if (d.exponent + 1 >= n) {
    out.append(d.view());
    const int zeros = d.exponent + 1 - n;  // >= 0 in this branch
    out.append(static_cast<std::size_t>(zeros), '0');
  } else {
    const auto point = static_cast<std::size_t>(d.exponent + 1);  // digits before the point, > 0 here
    out.append(d.view().substr(0, point));
    out.push_back('.');
    out.append(d.view().substr(point));
  }
}

constexpr std::uint64_t kPowersOfTen[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                          10000000ull, 100000000ull, 1000000000ull, 10000000000ull};

// Values from 0.0001 to below 10^7 (clock seconds, scores, speeds) in plain
// integers: a normal float is m * 2^-s with m below 2^24 and here s at most 37,
// so m * 10^k for k <= 10 stays below 2^58 and the digits and the half that
// rounds them come out exact without printing the expansion. False (nothing
// written) outside that range or when rounding carries into an eighth digit.
bool AppendFixedExactly(float magnitude, std::string& out) {
  std::uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 23);
  if (biased == 0) return false;  // subnormal, far below the range
  const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int s = 150 - biased;  // magnitude = m / 2^s
  if (s < 0 || s > 37) return false;
  // magnitude >= 10^j, exactly: m * 10^-j >= 2^s for j < 0, m >= 10^j * 2^s otherwise.
  auto atLeast = [&](int j) {
    return j < 0 ? m * kPowersOfTen[-j] >= (std::uint64_t{1} << s) : m >= (kPowersOfTen[j] << s);
  };
  if (!atLeast(-4) || atLeast(7)) return false;
  int exponent = 6;
  while (!atLeast(exponent)) --exponent;
  const int k = 6 - exponent;  // decimals kept, 0..10
  const std::uint64_t scaled = m * kPowersOfTen[k];
  std::uint64_t q = scaled >> s;
  if (s > 0 && (scaled & ((std::uint64_t{1} << s) - 1)) >= (std::uint64_t{1} << (s - 1))) ++q;  // half away from zero
  if (q >= kPowersOfTen[7]) return false;
  const std::uint64_t whole = q / kPowersOfTen[k];
  std::uint64_t fraction = q % kPowersOfTen[k];
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, whole);
  (void)ec;
  out.append(buffer, end);
  if (fraction == 0) return true;
  int decimals = k;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  out.push_back('.');
  char digits[16];
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<std::size_t>(decimals));
  return true;
}

}  // namespace

std::string FormatInt(long long value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

std::string FormatFloat(float value) {
  std::string out;
  FormatFloat(value, out);
  return out;
}

void FormatFloat(float value, std::string& out) {
  out.clear();
  if (std::isnan(value)) {
    out.append("NaN");
    return;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? "-Infinity" : "Infinity");
    return;
  }
  if (value == 0.0f) {
    out.push_back('0');
    return;
  }
  if (value < 0) out.push_back('-');
  if (AppendFixedExactly(std::fabs(value), out)) return;
  out.clear();
  Decimal d;
  ExactDecimal(std::fabs(value), d);
  RoundDigits(d, kSignificantDigits);
  if (value < 0) out.push_back('-');
  const bool scientific = d.exponent >= static_cast<int>(kSignificantDigits) || d.exponent < -4;
  if (scientific)
    AppendScientific(d, out);
  else
    AppendFixed(d, out);
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out.append(text);
  return out;
}

void PadLeftInPlace(std::string& text, std::size_t width, char fill) {
  if (text.size() < width) text.insert(std::size_t{0}, width - text.size(), fill);
}

}  // namespace fw
