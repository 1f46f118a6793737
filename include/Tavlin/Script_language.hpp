#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin
{

class Packaged_asset_manager;

// The script language as the game's data write it, and the words of a
// mistake in it: what the engine running a game and the authoring check
// both say, from one place.

// A kind of value: one that the forms of the script functions give an
// argument, or that a document gives a name of ("object"). A value of a kind
// fits by its text alone, or is one of the game's names of some sets; the
// mistake when it does not fills in the words of Mistake_words.
struct Value_kind
{
  // Whether a value fits by its text; null for a kind of names.
  bool (*fits)(const std::string& value) = nullptr;
  // The sets of the game's names that a value must be one of: "action",
  // "dialog", "menu" (those a script may open), "object" and "animation"
  // (entities read in those sections), "room", "timer" (those a timer step
  // starts), "walker" (characters whose skin walks), and each kind of thing
  // the store holds.
  std::vector<std::string_view> names;
  // Whether the names are those of the thing that the step's first argument
  // names (the states of an entity, the poses of a character, the sources of
  // a music, the actions read with a room).
  bool of_first = false;
  // The kind of the value instead when the first argument names an integer,
  // not a thing.
  std::string_view of_integer;
  // What is wrong with a value that is not of the kind: "{value} is no room
  // of the game".
  std::string_view mistake;
};

// The kinds by the names the forms give them; "=word" in a form is the word
// itself, no kind of this table.
const std::map<std::string, Value_kind, std::less<>>& value_kinds();
// The kind of that name; null for a name that no kind has.
const Value_kind* value_kind(std::string_view name);

// What a mistake names: the value found, the step's first argument, the
// names the value may be, and the role that a form gives a number
// ("duration"; "value" when none does).
struct Mistake_words
{
  std::string value{};
  std::string first{};
  std::string names{};
  std::string role{};
  // Filled in from the role.
  std::string range{};
};
// The mistake of a value that is not of the kind, its words filled in and
// escaped: "trigger: " and the place go around it.
std::string data_mistake(std::string_view kind, const Mistake_words& words);
// "; did you mean yard?", the name nearest the value among those it may
// have been meant as, to follow a mistake; empty when none is near.
std::string did_you_mean(const std::string& value, const std::vector<std::string>& names);
// The rooms of the game that the packages hold, sorted: the names of the
// kind "room".
std::vector<std::string> game_rooms(const Packaged_asset_manager& packages);

// One way of writing a step's arguments: the kinds of each, alternatives
// joined by "|" ("sound|music"), "=word" for the word itself, a last kind
// ending in "..." repeated any number of times, and the role of an argument
// read as a number after a colon ("number:duration").
class Argument_form
{
public:
  explicit Argument_form(std::string_view text);
  // Whether a step of that many arguments is written in this form.
  bool takes(std::size_t count) const;
  // The kinds and the role of the argument at the index; a repeated last
  // argument gives those of every index beyond.
  const std::vector<std::string>& kinds_of(std::size_t index) const;
  const std::string& role_of(std::size_t index) const;
  // The arguments written, and whether the last repeats.
  std::size_t size() const { return m_kinds.size(); }
  bool repeated() const { return m_repeated; }

private:
  std::vector<std::vector<std::string>> m_kinds;
  std::vector<std::string> m_roles;
  bool m_repeated = false;
};

// A script function: the forms its arguments are written in. They say how
// many arguments it takes.
struct Script_function
{
  std::vector<Argument_form> forms;
  bool takes(std::size_t count) const;
};

// The script functions by the name a step gives them: the one list of the
// script language.
const std::map<std::string, Script_function, std::less<>>& script_functions();
// What is wrong with a step of this function and argument count, "play
// takes 1, 2 or 3 arguments", or an unknown name with the nearest known;
// empty for a valid step.
std::string script_step_fault(const std::string& function, std::size_t count);
// The role that the form of the function taking that many arguments gives
// the argument at the index ("duration"); empty when none does.
std::string argument_role(std::string_view function, std::size_t count, std::size_t index);
// What is wrong with a number among a step's arguments that lies beyond
// the range of its role, "zoom: expected a zoom from 0.1 to 10, found
// 0.00001"; empty when every number is within. An argument that is no
// number is left to the reading of its kind.
std::string step_range_fault(const std::string& function, const std::vector<std::string>& args);
// The menus a script may open with trigger.
const std::set<std::string>& script_menus();

} // namespace Tavlin
