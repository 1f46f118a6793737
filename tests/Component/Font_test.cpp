#include "support/scene_packages.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Font.hpp>

#include <gtest/gtest.h>

namespace C = Tavlin::Component;

using Scene_fonts = Tavlin::Test::Scene_packages;

TEST_F(Scene_fonts, fonts_of_one_file_and_size_share_the_platform_font)
{
  C::Font interface("Interface", "font", "fonts/DejaVuSans.ttf", 80);
  C::Font dialog("Dialog", "font", "fonts/DejaVuSans.ttf", 80);
  C::Font debug("Debug", "font", "fonts/DejaVuSans.ttf", 40);
  ASSERT_TRUE(interface.core());
  EXPECT_EQ(interface.core(), dialog.core());
  EXPECT_NE(interface.core(), debug.core());
  EXPECT_EQ(interface.str(), "Font(Interface:font)");
  EXPECT_FATAL(C::Font("Interface", "font", "fonts/missing.ttf", 80),
               "Cannot load font fonts/missing.ttf");
}

// Lines break at the last space that fits; a last line of one word takes
// the word before it when that line keeps two and the pair fits.
TEST_F(Scene_fonts, a_wrapped_text_leaves_no_word_alone_where_a_better_break_fits)
{
  C::Font font("Interface", "font", "fonts/DejaVuSans.ttf", 40);
  struct Case
  {
    const char* text;
    const char* fits; // the widest line allowed
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
    {"Full of oil, it won't shift an inch.", "Full of oil, it won't shift an",
     {"Full of oil, it won't shift", "an inch."}},
    // A last word a third as wide as the line above or more is no stray.
    {"Choose an action", "Choose an", {"Choose an", "action"}},
    // The line above would keep one word: it stays as it is.
    {"Wait here, x", "Wait here,", {"Wait here,", "x"}},
    // The pair is wider than the room: the greedy break stays.
    {"aa bb cc dddddddddddddddd", "aa bb cc dddd", {"aa bb cc", "dddddddddddddddd"}},
    {"Left\n\nalone", "Left", {"Left", " ", "alone"}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(font.wrapped(k.text, font.width(k.fits)), k.lines) << k.text;
}
