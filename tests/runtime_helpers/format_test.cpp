#include "framework/runtime/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct FloatCase {
  float value;
  const char* text;
};

TEST(FormatFloat, GeneralFormWithSevenSignificantDigits) {
  const FloatCase cases[] = {
      {0.5f, "0.5"},
      {5.0f, "5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {12.34567f, "12.34567"},
      {-12.34567f, "-12.34567"},
      {0.1f, "0.1"},             // exact value 0.100000001490116...
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {123.456789f, "123.4568"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1E+07"},
      {12345678.0f, "1.234568E+07"},
      {999.99997f, "1000"},       // rounding carries into a new digit
      {99999995.0f, "9.999999E+07"},  // stored as 99999992
      {9999999.5f, "1E+07"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {0.00001f, "1E-05"},
      {0.0000015f, "1.5E-06"},
      {1e-38f, "9.999999E-39"},  // stored just below 1e-38
      {1e-30f, "1E-30"},
      {3.4028235e38f, "3.402823E+38"},
      {1234567.5f, "1234568"},   // an exact tie rounds away from zero
      {1234568.5f, "1234569"},
      {16.66f, "16.66"},
      {100.0f, "100"},
      {0.02f, "0.02"},
  };
  // One buffer for the whole table: each call must replace, not append to,
  // what the previous one left.
  std::string into = "left over from before";
  for (const auto& c : cases) {
    EXPECT_EQ(fw::FormatFloat(c.value), c.text) << "value " << c.value;
    fw::FormatFloat(c.value, into);
    EXPECT_EQ(into, c.text) << "into a buffer, value " << c.value;
  }
}

// The value a float's text must read back as: its full decimal expansion
// (to_chars' exact 120 digits) rounded half away from zero to seven
// significant digits.
double RoundedExactly(float value) {
  char exact[160];
  const auto [end, ec] = std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, 120);
  EXPECT_EQ(ec, std::errc{});
  // "d.ddd...e±x": the first eight digits decide, the rest only round.
  std::string digits{exact[0]};
  digits.append(exact + 2, exact + 8);
  const bool up = exact[8] >= '5';
  const int exponent = std::atoi(std::strchr(exact, 'e') + 1);
  const long long kept = std::stoll(digits) + (up ? 1 : 0);
  const double magnitude = std::strtod((std::to_string(kept) + "e" + std::to_string(exponent - 6)).c_str(), nullptr);
  return value < 0 ? -magnitude : magnitude;
}

// The label must show the float's exact value rounded, not a rounding of a
// rounding. Sampled across every normal float, and densely where plain
// integer arithmetic formats (0.0001 to 10^7, both signs, and the first
// float past each end), since that path and the expansion's must agree.
TEST(FormatFloat, RoundsTheExactExpansionAcrossTheRange) {
  const struct {
    std::uint32_t first, last, stride;
  } ranges[] = {
      {0x00800000u, 0x7F000000u, 4099u},  // every normal float's magnitude, a prime stride
      {0x38D1B700u, 0x4B189700u, 509u},   // about 0.0001 to 10^7
      {0xB8D1B700u, 0xCB189700u, 5003u},  // the same, negative
      {0x38D1B6F0u, 0x38D1B730u, 1u},     // every float around 0.0001
      {0x4B189670u, 0x4B1896A0u, 1u},     // every float around 10^7
  };
  for (const auto& r : ranges) {
    for (std::uint32_t bits = r.first; bits < r.last; bits += r.stride) {
      float value;
      std::memcpy(&value, &bits, sizeof value);
      const std::string shown = fw::FormatFloat(value);
      ASSERT_EQ(std::strtod(shown.c_str(), nullptr), RoundedExactly(value)) << "bits " << bits << " shown as " << shown;
    }
  }
}

TEST(FormatFloat, IntoABufferReusesItsStorage) {
  std::string into;
  into.reserve(64);
  const char* storage = into.data();
  for (float v : {0.0f, -1.5f, 12.34567f, 1e-30f, std::numeric_limits<float>::quiet_NaN(), 3.4028235e38f}) {
    fw::FormatFloat(v, into);
    fw::PadLeftInPlace(into, 20, '0');
    EXPECT_EQ(into.data(), storage) << "value " << v << " moved the text to new storage";
  }
}

TEST(FormatFloat, SpecialValues) {
  EXPECT_EQ(fw::FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(fw::FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(fw::FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(fw::FormatFloat(std::numeric_limits<float>::denorm_min()), "1.401298E-45");
}

TEST(FormatInt, DecimalWithSign) {
  EXPECT_EQ(fw::FormatInt(0), "0");
  EXPECT_EQ(fw::FormatInt(25), "25");
  EXPECT_EQ(fw::FormatInt(-400), "-400");
  EXPECT_EQ(fw::FormatInt(LLONG_MAX), "9223372036854775807");
  EXPECT_EQ(fw::FormatInt(LLONG_MIN), "-9223372036854775808");
}

TEST(PadLeft, InPlaceMatchesTheCopyingForm) {
  const struct {
    const char* text;
    std::size_t width;
    char fill;
  } cases[] = {{"125", 8, '0'}, {"", 2, '0'}, {"5", 2, '0'}, {"12", 2, '0'}, {"123456789", 8, '0'}, {"x", 3, ' '}};
  for (const auto& c : cases) {
    std::string text = c.text;
    fw::PadLeftInPlace(text, c.width, c.fill);
    EXPECT_EQ(text, fw::PadLeft(c.text, c.width, c.fill)) << c.text << " to " << c.width;
  }
}

TEST(PadLeft, WidensButNeverTruncates) {
  EXPECT_EQ(fw::PadLeft("125", 8, '0'), "00000125");
  EXPECT_EQ(fw::PadLeft("", 2, '0'), "00");
  EXPECT_EQ(fw::PadLeft("5", 2, '0'), "05");
  EXPECT_EQ(fw::PadLeft("12", 2, '0'), "12");
  EXPECT_EQ(fw::PadLeft("123456789", 8, '0'), "123456789");
  EXPECT_EQ(fw::PadLeft("ab", 0, ' '), "ab");
  EXPECT_EQ(fw::PadLeft("x", 3, ' '), "  x");
}

}  // namespace
