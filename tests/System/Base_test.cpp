/*
 * Checks what a system inherits from its base class: translating lines, reading the status stack
 * and computing the interface scale. Each test has a fresh content store and a probe system built
 * on it. Tests put components in the store, then call the probe directly without running a frame;
 * a component added or changed between two calls shows in the next answer.
 */
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include "support/fatal.hpp"

#include <gtest/gtest.h>

namespace C = Tavlin::Component;

namespace
{
// The using declarations make the Base members callable from the tests.
struct Probe_system : Tavlin::System::Base
{
  using Base::Base;
  void run() override {}
  using Base::locale;
  using Base::locale_get;
  using Base::locale_or_line;
  using Base::interface_scale;
  using Base::status;
};

struct System_base : testing::Test
{
  Tavlin::Content content;
  // Stays below content: members are constructed in order, and the probe is built from the store.
  Probe_system system{content};

  // Game:locale selects the French table while Game:current_locale is "fr".
  std::shared_ptr<C::Simple<std::string>> install_locale()
  {
    auto current = content.set<C::Simple<std::string>>(Tavlin::GAME_CURRENT_LOCALE, "Game",
                                                      "current_locale", "fr");
    auto french = std::make_shared<C::Locale>("Locale", "fr", "fr_FR");
    french->add("Hello", "Bonjour");
    // Takes the component itself and not its text, so a later current->set() changes which table
    // applies.
    auto conditional = content.set<C::Simple_conditional<std::string>>(Tavlin::GAME_LOCALE, "Game",
                                                                       "locale", current);
    conditional->add("fr", french);
    return current;
  }
};
} // namespace

TEST_F(System_base, locale_without_a_table_returns_the_line_itself)
{
  std::string line = "Hello";
  // Comparing addresses shows that the argument itself comes back, not an equal copy.
  EXPECT_EQ(&system.locale(line), &line);
}

TEST_F(System_base, locale_follows_the_current_language)
{
  auto current = install_locale();
  EXPECT_EQ(system.locale("Hello"), "Bonjour");
  EXPECT_FATAL(system.locale("Bye"), "Line \"Bye\" has no fr_FR translation in data/locale.yaml");
  // No table was added for "en", so the missing line is no longer fatal.
  current->set("en");
  EXPECT_EQ(system.locale("Bye"), "Bye");
}

TEST_F(System_base, locale_or_line_gives_a_missing_line_as_written)
{
  std::string line = "Bye";
  EXPECT_EQ(&system.locale_or_line(line), &line);
  auto current = install_locale();
  EXPECT_EQ(system.locale_or_line("Hello"), "Bonjour");
  // The French table is in force but lacks "Bye", so this takes the fallback.
  EXPECT_EQ(&system.locale_or_line(line), &line);
}

TEST_F(System_base, locale_get_needs_the_text_component)
{
  // Told at the game's list of them, or at its first line while none was read.
  EXPECT_FATAL(system.locale_get("Skip_cutscene", "text"),
               "text: the engine shows the texts Skip_cutscene, which the list gives no value: add {id: "
               "..., value: ...} for each (data/init.yaml)");
  install_locale();
  content.set<C::Simple<std::string>>("Greeting", "text", "Hello");
  EXPECT_EQ(system.locale_get("Greeting", "text"), "Bonjour");
}

TEST_F(System_base, status_is_the_stored_stack)
{
  EXPECT_EQ(system.status(), nullptr);
  auto stack = content.set<C::Status>(Tavlin::GAME_STATUS, "Game", "status");
  EXPECT_EQ(system.status(), stack);
  // Pushed through the system's pointer and read back from the store: both are one stack.
  system.status()->push(Tavlin::Status::dialog);
  EXPECT_TRUE(content.get<C::Status>("Game", "status")->is(Tavlin::Status::dialog));
}

// The scale is the store's setting and nothing else: another store, as the
// next test has, keeps its own, and a store without one is at scale 1.
TEST_F(System_base, the_interface_scale_is_the_stores_own_setting)
{
  Tavlin::Content other;
  EXPECT_EQ(system.interface_scale(), 1.0);
  content.set<C::Simple<int>>("Interface", "scale", 12);
  // A setting of 6 would be scale 1, so 12 gives 12 / 6 = 2 and 9 gives 1.5.
  EXPECT_EQ(system.interface_scale(), 2.0);
  EXPECT_EQ(Tavlin::System::interface_scale(other), 1.0);
  other.set<C::Simple<int>>("Interface", "scale", 9);
  content.get<C::Simple<int>>("Interface", "scale")->set(4);
  EXPECT_EQ(Tavlin::System::interface_scale(other), 1.5);
  EXPECT_DOUBLE_EQ(system.interface_scale(), 4 / 6.0);
}
