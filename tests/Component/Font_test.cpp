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
