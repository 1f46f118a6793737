/*
 * Checks a table of translated lines for one language, where get() ends the program on a missing
 * line and request() answers with a null pointer.
 */
#include "support/fatal.hpp"

#include <Tavlin/Component/Locale.hpp>

#include <gtest/gtest.h>

using Tavlin::Component::Locale;

TEST(Locale, first_translation_of_a_line_is_kept)
{
  Locale french("fr", "locale", "fr_FR");
  french.add("Hello", "Bonjour");
  french.add("Hello", "Salut");
  // The empty string is an ordinary key and gets no special treatment.
  french.add("", "vide");
  EXPECT_EQ(french.get("Hello"), "Bonjour");
  EXPECT_EQ(french.get(""), "vide");
}

TEST(Locale, missing_line_is_fatal_and_names_the_language)
{
  Locale french("fr", "locale", "fr_FR");
  EXPECT_FATAL(french.get("Goodbye"), "Line \"Goodbye\" has no fr_FR translation in data/locale.yaml");
}

TEST(Locale, request_reports_a_missing_line)
{
  Locale french("fr", "locale", "fr_FR");
  french.add("Hello", "Bonjour");
  ASSERT_NE(french.request("Hello"), nullptr);
  EXPECT_EQ(*french.request("Hello"), "Bonjour");
  // Callers of request() must test the pointer before reading it.
  EXPECT_EQ(french.request("Goodbye"), nullptr);
}
