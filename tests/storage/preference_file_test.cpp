/*
 * Checks the text form of the preferences in memory, without touching a disk. Encoding and then
 * decoding must give back the same map, and the decoder must refuse text that departs from the
 * format rather than return part of it.
 */
#include "framework/storage/preference_file.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PreferenceFile, RoundTripsAnyKeyAndTheWholeIntRange) {
  // The map mixes characters JSON must escape with byte sequences that are not valid UTF-8, which
  // a JSON string cannot carry as they are. The key with a nul inside passes its length, 10,
  // because a plain literal would end at the nul.
  const fw::PreferenceValues values{
      {"_score", 125},
      {"_credits", -3},
      {"", INT_MIN},
      {"quote \" backslash \\ newline \n tab \t nul", INT_MAX},
      {std::string("nul\0inside", 10), 1},
      {"ключ 鍵", 7},
      {"\xff\xfe not utf-8", 8},
      {"\xc0\x80 overlong", 9},
      {"\xed\xa0\x80 surrogate", 10},
      {"truncated \xe2\x82", 11},
  };
  std::string error;
  const auto decoded = fw::DecodePreferences(fw::EncodePreferences(values), &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, values);
}

TEST(PreferenceFile, IsReadableByHand) {
  const std::string text = fw::EncodePreferences({{"_credits", 3}, {"_score", 125}});
  EXPECT_NE(text.find("\"format_version\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("\"_credits\": 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\"_score\": 125"), std::string::npos) << text;
  // Both keys here are plain ASCII, so the extra section must not appear.
  EXPECT_EQ(text.find("byte_keys"), std::string::npos) << "only present when needed";
}

TEST(PreferenceFile, RefusesAnythingUnexpected) {
  // Integers just outside the int range must be refused, not wrapped: 2147483648 is INT_MAX + 1,
  // and 18446744073709551615 would turn into -1 if narrowed.
  const char* bad[] = {
      "",
      "not json",
      "{\"format_version\": 1, \"values\": {\"a\": 1}",  // torn
      "[1, 2]",
      "{\"values\": {\"a\": 1}}",
      "{\"format_version\": 2, \"values\": {}}",
      "{\"format_version\": \"1\", \"values\": {}}",
      "{\"format_version\": 1}",
      "{\"format_version\": 1, \"values\": []}",
      "{\"format_version\": 1, \"values\": {\"a\": 1.5}}",
      "{\"format_version\": 1, \"values\": {\"a\": \"3\"}}",
      "{\"format_version\": 1, \"values\": {\"a\": 2147483648}}",
      "{\"format_version\": 1, \"values\": {\"a\": -2147483649}}",
      "{\"format_version\": 1, \"values\": {\"a\": 18446744073709551615}}",
      "{\"format_version\": 1, \"values\": {}, \"byte_keys\": {\"abc\": 1}}",
      "{\"format_version\": 1, \"values\": {}, \"byte_keys\": {\"zz\": 1}}",
      "{\"format_version\": 1, \"values\": {\"\xff\": 1}}",
  };
  for (const char* text : bad) {
    // A fresh string for each text, so a message left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(fw::DecodePreferences(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(PreferenceFile, AcceptsExtremesAndIgnoresUnknownTopLevelKeys) {
  // The error pointer may be null, and the two values are the last ones that still fit an int.
  const auto decoded = fw::DecodePreferences(
      "{\"format_version\": 1, \"note\": \"hi\", \"values\": {\"a\": 2147483647, \"b\": -2147483648}}", nullptr);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->at("a"), INT_MAX);
  EXPECT_EQ(decoded->at("b"), INT_MIN);
}

}  // namespace
