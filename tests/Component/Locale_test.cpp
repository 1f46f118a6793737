#include "support/fatal.hpp"

#include <Tavlin/Component/Locale.hpp>

#include <gtest/gtest.h>

using Tavlin::Component::Locale;

TEST(Locale, first_translation_of_a_line_is_kept)
{
  Locale french("fr", "locale");
  french.add("Hello", "Bonjour");
  french.add("Hello", "Salut");
  french.add("", "vide");
  EXPECT_EQ(french.get("Hello"), "Bonjour");
  EXPECT_EQ(french.get(""), "vide");
}

TEST(Locale, missing_line_is_fatal_and_names_the_table)
{
  Locale french("fr", "locale");
  EXPECT_FATAL(french.get("Goodbye"), "Line Goodbye not found in locale Locale(fr:locale)");
}

TEST(Locale, request_reports_a_missing_line)
{
  Locale french("fr", "locale");
  french.add("Hello", "Bonjour");
  ASSERT_NE(french.request("Hello"), nullptr);
  EXPECT_EQ(*french.request("Hello"), "Bonjour");
  EXPECT_EQ(french.request("Goodbye"), nullptr);
}
