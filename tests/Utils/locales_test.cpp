#include <Tavlin/Utils/locales.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> locales_for(const char* lang, const char* language)
{
  setenv("LANG", lang, 1);
  setenv("LANGUAGE", language, 1);
  return Tavlin::get_locales();
}

} // namespace

TEST(Locales, FollowThePlatformsOrderAndHandleNoList)
{
  EXPECT_EQ(locales_for("fr_FR.UTF-8", "de:en_GB"), (std::vector<std::string>{"fr_FR", "de", "en_GB"}));
  // A "C" locale gives the platform no list at all.
  EXPECT_TRUE(locales_for("C.UTF-8", "").empty());
}
