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

TEST(Locales, follow_the_platforms_order_and_handle_no_list)
{
  EXPECT_EQ(locales_for("fr_FR.UTF-8", "de:en_GB"), (std::vector<std::string>{"fr_FR", "de", "en_GB"}));
  // A "C" locale gives the platform no list at all.
  EXPECT_TRUE(locales_for("C.UTF-8", "").empty());
}

// The first letter made a capital as each language makes it; the rest as
// the author wrote it.
TEST(Locales, a_capital_follows_the_rules_of_the_language)
{
  struct Case
  {
    const char* text;
    const char* locale;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
         {"iskelede geçen süre", "tr_TR", "İskelede geçen süre"},
         {"ılık", "tr_TR", "Ilık"},
         {"içeri", "az_AZ", "İçeri"},
         {"island", "en_US", "Island"},
         {"ßtraße", "de_DE", "Sstraße"},
         {"ώρα παιχνιδιού", "el_GR", "Ώρα παιχνιδιού"},
         {"été", "fr_FR", "Été"},
         {"time PLAYED", "", "Time PLAYED"},
         {"1st", "en_US", "1st"},
         {"", "tr_TR", ""},
         {"\xE0x", "en_US", "\xE0x"},
       })
    EXPECT_EQ(Tavlin::capitalized(c.text, c.locale), c.expected) << c.text << " in " << c.locale;
}
