/*
 * Fixes how text is read as numbers, truth values and colours, and how values are turned back into
 * text for display. The readers do not fail on bad input but fall back to a default such as 0,
 * false or black, so strict checks like is_int stand beside them. Text is UTF-8, and several tests
 * feed in broken bytes to show that these are kept or escaped and not lost.
 */
#include <Tavlin/Utils/string.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavlin;

TEST(Text_functions, numbers_and_truth)
{
  // Reads the number at the start and ignores the rest. Since "abc" gives 0 as well, the result
  // cannot tell a zero from bad text.
  EXPECT_EQ(to_int("42abc"), 42);
  EXPECT_EQ(to_int("  -7"), -7);
  EXPECT_EQ(to_int("abc"), 0);
  EXPECT_DOUBLE_EQ(to_double("1.5e2"), 150.0);
  EXPECT_DOUBLE_EQ(to_double("x"), 0.0);
  // Nothing but the exact lower-case word counts as true, not even "1" or "yes".
  for (const char* text : {"TRUE", "True", "yes", "1", ""})
    EXPECT_FALSE(to_bool(text)) << text;
  EXPECT_TRUE(to_bool("true"));
  for (const char* text : {"12", "-12", "0"})
    EXPECT_TRUE(is_int(text)) << text;
  // Stricter than to_int, which does take a plus sign, leading spaces and trailing letters.
  for (const char* text : {"", "-", "+12", "1.0", "12a", " 1"})
    EXPECT_FALSE(is_int(text)) << text;
  EXPECT_TRUE(is_relative("+20"));
  EXPECT_TRUE(is_relative("-20"));
  EXPECT_FALSE(is_relative("20"));
  EXPECT_FALSE(is_relative(""));
}

TEST(Text_functions, numbers_out_of_range_or_not_decimal)
{
  struct Int_case
  {
    const char* text;
    int expected;
  };
  // Values beyond int stop at the nearest limit and do not wrap. The lowest is written as a
  // difference because 2147483648 does not fit an int. "0x1F" gives 0, as reading stops at the x.
  for (const auto& [text, expected] : std::vector<Int_case>{{"2147483647", 2147483647},
                                                             {"2147483648", 2147483647},
                                                             {"99999999999999999999", 2147483647},
                                                             {"-2147483648", -2147483647 - 1},
                                                             {"-99999999999999999999", -2147483647 - 1},
                                                             {"+12x", 12},
                                                             {"0x1F", 0}})
    EXPECT_EQ(to_int(text), expected) << text;

  struct Double_case
  {
    const char* text;
    double expected;
  };
  // std::strtod would accept "nan", "inf" and hexadecimal forms; here they must give 0, so that
  // such text cannot bring a not-a-number into later sums.
  for (const auto& [text, expected] : std::vector<Double_case>{{"nan", 0.0},
                                                               {"-NAN", 0.0},
                                                               {"inf", 0.0},
                                                               {"-infinity", 0.0},
                                                               {"0x10", 0.0},
                                                               {"-0X1p4", 0.0},
                                                               {" -2.5s", -2.5},
                                                               {".5", 0.5},
                                                               {"+3e1", 30.0},
                                                               {".", 0.0}})
    EXPECT_DOUBLE_EQ(to_double(text), expected) << text;
}

TEST(Text_functions, colours)
{
  EXPECT_EQ(color_from_string("00ff00"), Color_bytes(0, 255, 0));
  EXPECT_EQ(color_from_string("FF0000"), Color_bytes(255, 0, 0));
  EXPECT_EQ(color_from_string("ff8000"), Color_bytes(255, 128, 0));
  EXPECT_EQ(color_from_string("443700"), Color_bytes(68, 55, 0));
  EXPECT_EQ(color_from_string("0x0000ff"), Color_bytes(0, 0, 255));
  // A leading "0x" is allowed but "#" is not: the result is black, not the white that the digits
  // spell.
  EXPECT_EQ(color_from_string("#ffffff"), Color_bytes(0, 0, 0));
}

TEST(Text_functions, tests_on_texts)
{
  EXPECT_TRUE(contains("Dialog_choice_3", "choice"));
  EXPECT_TRUE(contains("abc", std::string()));
  // With a list, a whole entry must match, whereas the form taking two texts looks for a part.
  EXPECT_FALSE(contains({"take", "look"}, "lookat"));
  EXPECT_TRUE(contains({"take", "look"}, "look"));
  EXPECT_FALSE(startswith("ab", "abc"));
  EXPECT_TRUE(startswith("abc", ""));
  EXPECT_TRUE(startswith("abc", "ab"));
  EXPECT_FALSE(endswith("bc", "abc"));
  EXPECT_TRUE(endswith("abc", ""));
  EXPECT_TRUE(endswith("abc", "bc"));
  EXPECT_EQ(to_string(true), "true");
  EXPECT_EQ(to_string(false), "false");
  // Empty pieces at both ends are kept: the split gives "", "a" and "", so joining brings back
  // both separators.
  EXPECT_EQ(joined(split(",a,", ','), ", "), ", a, ");
  EXPECT_EQ(joined(std::vector<std::string>{}, ", "), "");
  // Quotes stay; what would break the line does not.
  EXPECT_EQ(on_one_line("\"a\\b\"\nc\td\xC3"), "\"a\\b\"\\nc\\td\\xC3");
}

TEST(Text_functions, capitalize)
{
  for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
         {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"}, {"paris", "Paris"}, {"1st", "1st"},
         {"", ""}, {"\xC3", "\xC3"}, {"\xE0x", "\xE0x"}})
  {
    // capitalize() changes its argument in place, so it works on a copy. A lone or broken first
    // byte is left as it is.
    std::string changed = text;
    capitalize(changed);
    EXPECT_EQ(changed, expected);
  }
}

TEST(Text_functions, durations_and_dates)
{
  // Written with plain spaces here; the function joins with no-break ones.
  auto no_break = [](std::string text) {
    // The search goes on from the replaced spot; the no-break space put there holds no plain space
    // byte, so the loop moves on and ends.
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at))
      text.replace(at, 1, "\u00a0");
    return text;
  };
  // Seconds are cut off, not rounded: 3725.9 is 1 h, 2 min and 5.9 s. Minutes get two digits once
  // hours are shown. Negative times count as 0, and 1e300 gives the same text as 1e15 seconds
  // would.
  for (const auto& [seconds, expected] : std::vector<std::pair<double, std::string>>{
         {0, "0 min"}, {59, "0 min"}, {960, "16 min"}, {3725.9, "1 h 02 min"},
         {35999, "9 h 59 min"}, {36000, "10 h 00 min"}, {125 * 3600, "125 h 00 min"},
         {-30, "0 min"}, {1e300, "277777777777 h 46 min"}})
    EXPECT_EQ(time_to_string(seconds), no_break(expected)) << seconds;
  // Tests run with TZ=UTC.
  EXPECT_EQ(date_to_string(1710003900), "2024-03-09, 17:05");
  // Past the end of 32-bit dates.
  EXPECT_EQ(date_to_string(4102444800), "2100-01-01, 00:00");
}

// The nearest known word to a slip: letters (code points, a Greek one as a
// Latin one) changed, added, dropped or swapped, at most one in a word of
// four and two in a longer one; else a word between underscores added or
// dropped, in names of two words or more.
TEST(Text_functions, nearest_word)
{
  const std::vector<std::string> known = {"from_hall", "grow", "lantern", "\u03c0\u03ac\u03c1\u03ba\u03bf", "Bag_empty"};
  // "lnatren" needs two swaps, allowed for its seven letters. "grxyz" would need three changes to
  // reach "grow". "hall_from" fails because the order of words counts, and "Bag" because it is a
  // single word. A word that is itself known gives an empty answer.
  for (const auto& [word, nearest] : std::vector<std::pair<std::string, std::string>>{
         {"grwo", "grow"},
         {"grxyz", ""},
         {"lantren", "lantern"},
         {"lnatren", "lantern"},
         {"from_the_hall", "from_hall"},
         {"hall_from", ""},
         {"Bag", ""},
         // Two Greek letters changed, three bytes.
         {"\u03c0\u03cc\u03c1\u03ba\u03b1", "\u03c0\u03ac\u03c1\u03ba\u03bf"},
         {"lantern", ""}})
    EXPECT_EQ(nearest_word(word, known), nearest) << word;
  // Letters, not bytes.
  EXPECT_EQ(letter_count("\u03ac\u03bd\u03c9 x"), 5u);
  // A byte that is not valid UTF-8 counts as one letter.
  EXPECT_EQ(letter_count(std::string("a\xff")), 2u);
}
