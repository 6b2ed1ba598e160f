/*
 * Pins which player names, statistic names, values and custom ids the server takes. The check
 * functions answer with an empty string for accepted input and with a reason for refused input, so
 * the tests compare against "" or ask whether the reason is empty. Display names go through a
 * table that feeds one parameterized test body, with loops and direct calls covering the rest.
 * Trimming is tested apart from checking: it returns a cleaned name and gives no verdict. The
 * tests share no state and can run in any order.
 */
#include "server/validation.h"

#include <gtest/gtest.h>

namespace server {
namespace {

struct NameCase {
  const char* label;
  // A std::string and not a char pointer, because the NUL case must keep all four bytes of
  // "An\0a"; a pointer would end the name at "An", which is acceptable.
  std::string name;
  bool accepted;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, AcceptsOrRefusesWithAReason) {
  const auto& c = GetParam();
  const std::string why = CheckDisplayName(c.name);
  // Only the presence of a reason is compared, so its wording can change freely; the text is
  // printed when the verdict is wrong.
  EXPECT_EQ(why.empty(), c.accepted) << c.label << ": " << why;
}

// Repeats a whole byte sequence, which the std::string(count, char) constructor can't do for a
// multi-byte character. Twenty-five times a three-byte character gives 75 bytes. Zero or a
// negative count gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Length is counted in characters as a reader sees them: 25 families of 18 bytes pass at 450
// bytes, while 26 flags of 8 bytes fail at 208. A letter with 24 marks is refused although it is
// one character, so stacked marks have a limit of their own. U+200D passes between emoji but not
// after a letter. Some literals are split, as in "An\x01" "a", because a hex escape swallows every
// hex digit that follows: "\x01a" would be the single byte 0x1a.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(NameCase{"plain", "Ana", true}, NameCase{"one letter", "x", true},
                      NameCase{"25 ASCII", std::string(25, 'a'), true},
                      NameCase{"25 CJK (75 bytes)", Repeat("\xe6\x9d\x8e", 25), true},
                      NameCase{"Arabic", "\xd8\xb3\xd9\x84\xd9\x85\xd9\x89", true},
                      NameCase{"emoji", "\xf0\x9f\x90\xa6 bird", true},
                      NameCase{"SQL-looking", "x'); DROP TABLE kb;--", true},
                      NameCase{"empty", "", false}, NameCase{"26 ASCII", std::string(26, 'a'), false},
                      NameCase{"26 CJK", Repeat("\xe6\x9d\x8e", 26), false},
                      NameCase{"control char", "An\x01" "a", false}, NameCase{"newline", "Ana\n", false},
                      NameCase{"DEL", "Ana\x7f", false}, NameCase{"C1 control", "Ana\xc2\x85", false},
                      NameCase{"NUL", std::string("An\0a", 4), false},
                      NameCase{"invalid byte", "Ana\xff", false}, NameCase{"truncated sequence", "Ana\xe6\x9d", false},
                      NameCase{"overlong slash", "\xc0\xaf", false}, NameCase{"surrogate", "\xed\xa0\x80", false},
                      NameCase{"past U+10FFFF", "\xf4\x90\x80\x80", false},
                      NameCase{"zero-width space", "A\xe2\x80\x8b" "na", false},
                      NameCase{"zero-width joiner", "A\xe2\x80\x8d" "na", false},
                      NameCase{"BOM", "\xef\xbb\xbf" "Ana", false},
                      NameCase{"right-to-left override", "\xe2\x80\xae" "anA", false},
                      NameCase{"left-to-right isolate", "\xe2\x81\xa6" "Ana", false},
                      NameCase{"right-to-left mark", "Ana\xe2\x80\x8f", false},
                      // Blank or invisible names, each once accepted by hand-kept ranges.
                      NameCase{"spaces only", "   ", false}, NameCase{"ideographic space", "\xe3\x80\x80", false},
                      NameCase{"Hangul filler", "\xe3\x85\xa4", false},
                      NameCase{"Hangul jungseong filler", "\xe1\x85\xa0", false},
                      NameCase{"braille blank", "\xe2\xa0\x80\xe2\xa0\x80", false},
                      NameCase{"tag characters", "A\xf3\xa0\x80\xa1\xf3\xa0\x80\xa2", false},
                      NameCase{"annotation anchor", "A\xef\xbf\xb9" "na", false},
                      NameCase{"grapheme joiner", "A\xcd\x8f" "na", false},
                      NameCase{"marks only", "\xcc\x81\xcc\x81", false},
                      NameCase{"24 marks on one letter", "a" + Repeat("\xcc\x81", 24), false},
                      NameCase{"joiner after a letter", "a\xe2\x80\x8d\xf0\x9f\x91\xa9", false},
                      // Accepted: what people write.
                      NameCase{"family joined by U+200D", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", true},
                      NameCase{"heart with VS16", "\xe2\x9d\xa4\xef\xb8\x8f", true},
                      NameCase{"Vietnamese two marks", "Vi\xe1\xbb\x87t", true},
                      NameCase{"decomposed accents", "Jose\xcc\x81 Rene\xcc\x81" "e", true},
                      NameCase{"space inside", "Ana Mar\xc3\xad" "a", true},
                      NameCase{"25 families (one character each)",
                               Repeat("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 25), true},
                      NameCase{"26 flags", Repeat("\xf0\x9f\x87\xaa\xf0\x9f\x87\xb8", 26), false}));

TEST(DisplayNameTrim, LeadingAndTrailingWhiteSpaceGoesInnerStays) {
  EXPECT_EQ(TrimDisplayName("  Ana  "), "Ana");
  // The ideographic space in front is three bytes and the tab behind is one; both count as white
  // space, while the space between the two words stays.
  EXPECT_EQ(TrimDisplayName("\xe3\x80\x80" "Ana Mar\xc3\xad" "a\t"), "Ana Mar\xc3\xad" "a");
  // Nothing is left of a blank name, and the empty result is one that CheckDisplayName refuses.
  EXPECT_EQ(TrimDisplayName("   "), "");
  EXPECT_EQ(TrimDisplayName("Ana\xff "), "Ana\xff ");  // invalid UTF-8 is left for the check to refuse
}

// Every character that changes the direction of the text around it: the two
// marks of Latin and Hebrew, the Arabic letter mark, the five embeddings and
// overrides and the four isolates. Each is refused wherever it stands.
TEST(DisplayNameDirection, EveryDirectionalFormattingCharacterIsRefused) {
  const struct {
    const char* name;
    const char* utf8;
  } controls[] = {
      {"U+061C arabic letter mark", "\xd8\x9c"},
      {"U+200E left-to-right mark", "\xe2\x80\x8e"},
      {"U+200F right-to-left mark", "\xe2\x80\x8f"},
      {"U+202A left-to-right embedding", "\xe2\x80\xaa"},
      {"U+202B right-to-left embedding", "\xe2\x80\xab"},
      {"U+202C pop directional formatting", "\xe2\x80\xac"},
      {"U+202D left-to-right override", "\xe2\x80\xad"},
      {"U+202E right-to-left override", "\xe2\x80\xae"},
      {"U+2066 left-to-right isolate", "\xe2\x81\xa6"},
      {"U+2067 right-to-left isolate", "\xe2\x81\xa7"},
      {"U+2068 first strong isolate", "\xe2\x81\xa8"},
      {"U+2069 pop directional isolate", "\xe2\x81\xa9"},
  };
  // Twelve characters in three places make 36 names. Front, middle and end are tried separately,
  // so a check that looked at just the edges or just the inside would fail.
  for (const auto& c : controls) {
    for (const std::string& name : {std::string(c.utf8) + "Ana", "An" + std::string(c.utf8) + "a",
                                    "Ana" + std::string(c.utf8)}) {
      EXPECT_FALSE(CheckDisplayName(name).empty()) << c.name << " in '" << name << "'";
    }
  }
  // Their neighbours are ordinary text.
  EXPECT_EQ(CheckDisplayName("\xd8\x9b" "Ana"), "") << "U+061B arabic semicolon";
  // U+2010 comes directly after the refused U+200F, as U+061B comes directly before U+061C, so a
  // refused range that is one too wide shows up here.
  EXPECT_EQ(CheckDisplayName("Ana\xe2\x80\x90"), "") << "U+2010 hyphen";
}

TEST(StatisticRules, NamesAreLettersDigitsAndUnderscores) {
  EXPECT_EQ(CheckStatisticName("KestrumbleScore"), "");
  EXPECT_EQ(CheckStatisticName("a_1"), "");
  // The longest name accepted; 65 characters, two lines down, is the first length refused.
  EXPECT_EQ(CheckStatisticName(std::string(64, 'x')), "");
  EXPECT_NE(CheckStatisticName(""), "");
  EXPECT_NE(CheckStatisticName(std::string(65, 'x')), "");
  EXPECT_NE(CheckStatisticName("score board"), "");
  EXPECT_NE(CheckStatisticName("score'--"), "");
  // The accented letter is the two bytes C3 BA. Letters here means ASCII letters, although display
  // names accept the same kind of character.
  EXPECT_NE(CheckStatisticName("punt\xc3\xba" "a"), "");
}

TEST(StatisticRules, ValuesAreNonNegative32BitIntegers) {
  EXPECT_EQ(CheckStatisticValue(0), "");
  // The top of the range, 2^31 - 1. The last line of this test tries the next integer.
  EXPECT_EQ(CheckStatisticValue(2147483647), "");
  EXPECT_NE(CheckStatisticValue(-1), "");
  EXPECT_NE(CheckStatisticValue(2147483648LL), "");
}

// Six characters pass and 257 are refused; the lengths between are not pinned by this test.
TEST(CustomIdRules, EmptyAndHugeAreRefused) {
  EXPECT_EQ(CheckCustomId("3f2a9c"), "");
  EXPECT_NE(CheckCustomId(""), "");
  EXPECT_NE(CheckCustomId(std::string(257, 'a')), "");
}

}  // namespace
}  // namespace server
