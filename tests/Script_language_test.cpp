#include <Tavlin/Script_language.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Tavlin;

// Every form names kinds of the table or words, and every number of a form
// the role its mistake names; the engine runs exactly the functions that
// the language has.
TEST(Script_language, forms_name_known_kinds_and_the_engine_runs_every_function)
{
  std::set<std::string> language;
  for (const auto& [name, function] : script_functions())
  {
    SCOPED_TRACE(name);
    language.insert(name);
    ASSERT_FALSE(function.forms.empty());
    for (const Argument_form& form : function.forms)
      for (std::size_t i = 0; i < form.size(); ++i)
        for (const std::string& kind : form.kinds_of(i))
        {
          const Value_kind* known = value_kind(kind);
          EXPECT_TRUE(kind.starts_with("=") || known != nullptr) << kind;
          const bool numeric = kind == "number" || (known != nullptr && known->of_integer == "number");
          EXPECT_TRUE(!numeric || !form.role_of(i).empty()) << kind << " names no role";
          // A number's role gives the range it is read within: a new role
          // cannot go unchecked.
          EXPECT_TRUE(!numeric || role_range(form.role_of(i)) != nullptr)
            << kind << ":" << form.role_of(i) << " has no range";
        }
  }
  std::set<std::string> bound;
  for (const auto& entry : System::Logic::function_table())
    bound.insert(entry.first);
  EXPECT_EQ(bound, language);
}

TEST(Script_language, a_form_gives_kinds_words_repeats_and_roles)
{
  const Argument_form repeated("stateful state:value state...:value");
  EXPECT_FALSE(repeated.takes(1));
  EXPECT_TRUE(repeated.takes(2));
  EXPECT_TRUE(repeated.takes(7));
  EXPECT_EQ(repeated.kinds_of(6), std::vector<std::string>{"state"});
  EXPECT_EQ(repeated.role_of(6), "value");

  const Argument_form words("dialog =continue|=no_next_continue");
  EXPECT_TRUE(words.takes(2));
  EXPECT_FALSE(words.takes(3));
  EXPECT_EQ(words.kinds_of(1), (std::vector<std::string>{"=continue", "=no_next_continue"}));
  EXPECT_EQ(words.role_of(0), "");

  const Argument_form none("");
  EXPECT_TRUE(none.takes(0));
  EXPECT_FALSE(none.takes(1));
  EXPECT_TRUE(none.kinds_of(0).empty());
  EXPECT_EQ(none.role_of(0), "");

  // The role of a count's first form that names one.
  EXPECT_EQ(argument_role("move", 4, 3), "depth");
  EXPECT_EQ(argument_role("fadein", 3, 2), "duration");
  EXPECT_EQ(argument_role("talk", 3, 0), "");
  EXPECT_EQ(argument_role("dance", 1, 0), "");
}

TEST(Script_language, a_data_mistake_is_worded_with_the_words_it_is_given)
{
  struct Case
  {
    const char* kind;
    Mistake_words words;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
         {"room", {.value = "yrd"}, "yrd is no room of the game (no data/rooms/yrd.yaml)"},
         {"state", {.value = "opne", .first = "door", .names = "locked, open"},
          "door has no state opne; its states are locked, open"},
         // The data's own characters stay on the mistake's one line.
         {"text", {.value = "a\nb"}, "a\\nb is no text of the game"},
         // A number's role, "value" when no form names one.
         {"number", {.value = "one", .role = "duration"}, "expected a number for the duration from 0 to 86400, found one"},
         {"number", {.value = "one"}, "expected a number for the value from -1000000000 to 1000000000, found one"},
         // A word not given is left empty; a kind that no table row has still
         // gives a mistake.
         {"state", {.value = "opne", .first = "door"}, "door has no state opne; its states are "},
         {"colour", {.value = "mauve"}, "mauve is not a value that fits here"},
       })
  {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(data_mistake(c.kind, c.words), c.expected);
  }
}
