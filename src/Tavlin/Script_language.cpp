/*
 * Describes the script language in two tables, the kinds of values and the forms in which a
 * function's arguments may be written, and words the mistakes found against them.
 * script_step_fault looks a function up and tests the number of its arguments. argument_role uses
 * that number to pick the forms that give an argument its role, and through the role
 * step_range_fault finds the range a number has to keep. data_mistake fills the words at hand into
 * the message of a kind. The two fault functions answer with an empty string when they find
 * nothing wrong.
 */
#include <Tavlin/Script_language.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Utils/number_range.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
bool anything(const std::string&)
{
  return true;
}

bool is_truth(const std::string& value)
{
  return value == "true" || value == "false";
}

// The rows of the table of kinds.
Value_kind by_text(bool (*fits)(const std::string&), std::string_view mistake)
{
  // The mistake is kept as a view and not copied, so the text passed has to outlive the table, as
  // a string literal does.
  return {fits, {}, false, {}, mistake};
}

Value_kind one_of(std::vector<std::string_view> names, std::string_view mistake)
{
  return {nullptr, std::move(names), false, {}, mistake};
}

// The set depends here on the first argument of the step, which the true marks: a pose is looked
// for among those of the character named first. of_integer names the kind that counts instead when
// that first argument is an integer.
Value_kind one_of_first(std::string_view names, std::string_view mistake, std::string_view of_integer = {})
{
  return {nullptr, {names}, true, of_integer, mistake};
}

// The mistake with each "{word}" replaced by its word; one that names no
// word stays as it stands.
std::string filled(std::string_view mistake, const Mistake_words& words)
{
  const auto word = [&](std::string_view name) -> const std::string* {
    if (name == "value")
      return &words.value;
    if (name == "first")
      return &words.first;
    if (name == "names")
      return &words.names;
    if (name == "role")
      return &words.role;
    if (name == "range")
      return &words.range;
    return nullptr;
  };
  std::string text;
  for (std::size_t at = 0; at < mistake.size();)
  {
    // Searching for the closing brace from npos finds npos again, so the one test below covers a
    // missing opening brace as well as a missing closing one.
    const std::size_t open = mistake.find('{', at);
    const std::size_t close = mistake.find('}', open);
    if (close == std::string_view::npos)
    {
      text += mistake.substr(at);
      break;
    }
    // In a mistake that starts with {value}, open is 0 and close is 6: nothing is copied before
    // it, the name is the 5 characters from 1 on, and the search continues at 7. Words go into the
    // text and not into the mistake, so braces inside a value are not filled in turn.
    text += mistake.substr(at, open - at);
    const std::string* given = word(mistake.substr(open + 1, close - open - 1));
    text += given != nullptr ? std::string_view(*given) : mistake.substr(open, close + 1 - open);
    at = close + 1;
  }
  return text;
}

// "takes 2 arguments", "takes 1 or 3 arguments", "takes at most 3
// arguments", "takes at least 1 argument"; empty for any count.
std::string counts_taken(const Script_function& function)
{
  // Forms write a handful of arguments; beyond them only a repeated one counts.
  constexpr std::size_t beyond = 16;
  // Asking for the counts from 0 to 15 in turn leaves them sorted and without duplicates. A
  // function has to take at least one count below 16, or front and back below would read an empty
  // list.
  std::vector<std::size_t> exact;
  for (std::size_t count = 0; count < beyond; ++count)
    if (function.takes(count))
      exact.push_back(count);
  const auto arguments = [](std::size_t count) {
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
  };
  if (function.takes(beyond))
  {
    // A repeated argument takes every count from the first one on.
    if (exact.front() == 0)
      return "";
    return "takes at least " + arguments(exact.front());
  }
  // Sorted counts that start at 0 have no gap when the last equals the size less one: goto takes
  // 0, 1, 2 and 3, so it takes at most 3 arguments.
  if (exact.size() > 1 && exact.front() == 0 && exact.back() == exact.size() - 1)
    return "takes at most " + arguments(exact.back());
  std::string text = "takes ";
  for (std::size_t i = 0; i + 1 < exact.size(); ++i)
    text += std::to_string(exact[i]) + (i + 2 < exact.size() ? ", " : " or ");
  return text + arguments(exact.back());
}
} // namespace

// The forms in script_functions write these keys as their kinds, so a kind renamed here has to be
// renamed there too.
const std::map<std::string, Value_kind, std::less<>>& value_kinds()
{
  static const std::map<std::string, Value_kind, std::less<>> table = {
    {"any", by_text(anything, "")},
    {"line", by_text(anything, "")},
    {"number", by_text(is_number, "expected a number for the {role}{range}, found {value}")},
    // A text added to a list, or a number added to an integer.
    {"added", {anything, {}, false, "number", ""}},
    {"truth", by_text(is_truth, "{value} is neither true nor false")},
    {"achievement", one_of({"achievement"}, "{value} is no achievement of the game")},
    {"action", one_of({"action"}, "{value} is no action of the game")},
    {"animation", one_of({"animation", "object"}, "{value} is no animation of the game")},
    {"character", one_of({"character"}, "{value} is no character of the game")},
    {"dialog", one_of({"dialog"}, "{value} is no dialog of the game")},
    {"music", one_of({"music"}, "{value} is no music of the game")},
    {"object", one_of({"object"}, "{value} is no object of the game")},
    {"origin", one_of_first("origin", "{value} is no action read with the room {first}")},
    {"pose", one_of_first("pose", "{first} has no pose {value}; its poses are {names}")},
    {"room", one_of({"room"}, "{value} is no room of the game (no data/rooms/{value}.yaml)")},
    {"shown", one_of({"shown"}, "{value} is no picture of the game")},
    {"sound", one_of({"sound"}, "{value} is no sound of the game")},
    {"source", one_of_first("source", "{value} is no source of the music {first}")},
    {"state", one_of_first("state", "{first} has no state {value}; its states are {names}", "number")},
    {"stateful", one_of({"stateful", "integer"}, "{value} is no thing of the game with states or a value")},
    {"target", one_of({"action", "dialog", "menu"}, "{value} is no dialog, action or menu of the game")},
    {"text", one_of({"text"}, "{value} is no text of the game")},
    {"thing", one_of({"thing"}, "{value} is no thing placed in a room")},
    {"timer", one_of({"timer"}, "{value} is no timer that a timer step starts")},
    {"viewed", one_of({"viewed"}, "{value} is no thing with a view point")},
    {"walker", one_of({"walker"}, "{value} is no character whose skin walks (skin: walk), to follow the player")},
    // A character that a step walks, which the check cannot know before a game runs.
    {"walking", one_of({"walker"}, "{value} is no character whose skin walks (skin: walk), to walk there")},
  };
  return table;
}

const Value_kind* value_kind(std::string_view name)
{
  const auto found = value_kinds().find(name);
  return found != value_kinds().end() ? &found->second : nullptr;
}

std::string data_mistake(std::string_view kind, const Mistake_words& words)
{
  // A range among the caller's words is not taken over: it follows from the role and is looked up
  // below, once an empty role has its default.
  Mistake_words shown{escaped(words.value), escaped(words.first), escaped(words.names), escaped(words.role)};
  // A number that no form names is a value.
  if (shown.role.empty())
    shown.role = "value";
  // " from 0 to 86400", where the role gives its numbers a range.
  if (const Number_range* range = role_range(shown.role))
    shown.range = " " + range_words(*range);
  // As the readers of the data show an empty value.
  if (shown.value.empty() && kind == "number")
    shown.value = "nothing";
  const Value_kind* of = value_kind(kind);
  if (of == nullptr || of->mistake.empty())
    return shown.value + " is not a value that fits here";
  return filled(of->mistake, shown);
}

std::string did_you_mean(const std::string& value, const std::vector<std::string>& names)
{
  const std::string near = nearest_word(value, names);
  return near.empty() ? "" : "; did you mean " + escaped(near) + "?";
}

std::vector<std::string> game_rooms(const Packaged_asset_manager& packages)
{
  std::vector<std::string> rooms;
  // The prefix has 11 characters and the ending 5, together 16: data/rooms/hall.yaml is 20 long,
  // so the 4 characters from 11 on remain, hall.
  for (const auto& [member, info] : packages.asset_map())
    if (startswith(member, "data/rooms/") && endswith(member, ".yaml"))
      rooms.push_back(member.substr(11, member.size() - 16));
  std::sort(rooms.begin(), rooms.end());
  return rooms;
}

// Reads a form such as "stateful state:value state...:value": spaces part the arguments, a bar
// parts the kinds that one argument may have, and the role follows the colon. m_kinds and m_roles
// grow together, so one index serves both.
Argument_form::Argument_form(std::string_view text)
{
  // The empty form stands for a call without arguments and must give no word at all, since takes
  // compares the count with the number of words.
  for (const std::string& word : text.empty() ? std::vector<std::string>{} : split(std::string(text), ' '))
  {
    const std::size_t colon = word.find(':');
    m_roles.push_back(colon == std::string::npos ? "" : word.substr(colon + 1));
    m_kinds.push_back(split(word.substr(0, colon), '|'));
  }
  // The dots are looked for in the last kind of the last word, after its role has been cut off, so
  // no other argument can repeat. They are then removed, so that "state..." is found as state
  // among the kinds.
  m_repeated = !m_kinds.empty() && endswith(m_kinds.back().back(), "...");
  if (m_repeated)
    m_kinds.back().back().resize(m_kinds.back().back().size() - 3);
}

bool Argument_form::takes(std::size_t count) const
{
  // The repeated argument may be missing: "target any..." has 2 words and takes 1 argument or
  // more.
  return m_repeated ? count + 1 >= m_kinds.size() : count == m_kinds.size();
}

const std::vector<std::string>& Argument_form::kinds_of(std::size_t index) const
{
  static const std::vector<std::string> none;
  // An index past the last word gets the last one, which is how the further values of a repeated
  // argument find their kinds.
  return m_kinds.empty() ? none : m_kinds[std::min(index, m_kinds.size() - 1)];
}

const std::string& Argument_form::role_of(std::size_t index) const
{
  static const std::string none;
  return m_roles.empty() ? none : m_roles[std::min(index, m_roles.size() - 1)];
}

bool Script_function::takes(std::size_t count) const
{
  return std::any_of(forms.begin(), forms.end(), [&](const Argument_form& form) { return form.takes(count); });
}

const std::map<std::string, Script_function, std::less<>>& script_functions()
{
  static const std::map<std::string, Script_function, std::less<>> table = [] {
    // The ways of writing each function's arguments. The kinds are those of
    // value_kinds(): line is a text shown translated; origin, pose, source
    // and state are an action read with the room, a pose of the
    // character's skin, a source of the music and a state of the entity
    // that the first argument names.
    const std::map<std::string, std::vector<std::string_view>> forms = {
      {"add", {"any added:amount"}},
      {"camera", {"number:x", "number:x number:y", "number:x number:y number:duration"}},
      {"control", {"character", "character walker"}},
      {"cutscene", {"any..."}},
      {"emit", {"any"}},
      {"exit", {"any..."}},
      {"fadein", {"number:duration", "music source number:duration"}},
      {"fadeout", {"number:duration", "music source number:duration"}},
      {"goto", {"", "viewed|character", "character viewed", "number:x number:y", "character number:x number:y"}},
      {"hide", {"shown"}},
      {"load", {"room origin"}},
      {"lock", {"any..."}},
      {"look", {"", "viewed|=Default", "character viewed|=Default"}},
      {"loop", {"any..."}},
      {"message", {"text"}},
      {"move",
       {"character number:x number:y truth", "character number:x number:y number:depth truth",
        "thing number:x number:y number:depth", "thing number:x number:y number:depth number:duration"}},
      {"move60fps", {"thing number:x number:y number:depth", "thing number:x number:y number:depth number:duration"}},
      {"notify", {"achievement", "line number:duration"}},
      {"pause", {"animation"}},
      {"play", {"sound|music|animation", "any number:duration", "character pose number:duration"}},
      {"randomize", {"stateful state:value state...:value"}},
      {"receive", {"any", "any action", "any action action"}},
      {"remove", {"any any"}},
      {"rescale", {"thing number:scale", "thing number:scale number:duration"}},
      {"rescale60fps", {"thing number:scale number:duration"}},
      {"save", {"any..."}},
      {"set", {"stateful state:value", "stateful state:value state:value"}},
      {"set12fps", {"stateful state:value"}},
      {"shake", {"number:intensity number:duration"}},
      {"show", {"shown"}},
      {"stop", {"animation|character|=music|=Player"}},
      {"talk", {"line", "character line", "character line number:duration"}},
      {"timer", {"any"}},
      {"trigger", {"target", "dialog =continue|=no_next_continue", "target any..."}},
      {"unlock", {"any..."}},
      {"wait", {"", "number:duration", "timer number:duration"}},
      {"zoom", {"number:factor", "number:factor number:duration"}},
    };
    std::map<std::string, Script_function, std::less<>> functions;
    for (const auto& [name, texts] : forms)
      for (const std::string_view text : texts)
        functions[name].forms.emplace_back(text);
    return functions;
  }();
  return table;
}

// The kinds of the arguments are not looked at, just the name and the count: hide with 2 arguments
// gives "hide takes 1 argument".
std::string script_step_fault(const std::string& function, std::size_t count)
{
  const auto found = script_functions().find(function);
  if (found == script_functions().end())
  {
    std::vector<std::string> names;
    for (const auto& entry : script_functions())
      names.push_back(entry.first);
    return function + " is not a script function" + did_you_mean(function, names);
  }
  return found->second.takes(count) ? "" : function + " " + counts_taken(found->second);
}

std::string argument_role(std::string_view function, std::size_t count, std::size_t index)
{
  const auto found = script_functions().find(function);
  if (found == script_functions().end())
    return {};
  // The order of the forms matters, as the first role found wins. A form without a role for the
  // argument gives way to the next: for the last of 4 arguments of move, the first form has a
  // truth without a role, so the answer is depth, from a later form.
  for (const Argument_form& form : found->second.forms)
    if (form.takes(count))
      if (const std::string& role = form.role_of(index); !role.empty())
        return role;
  return {};
}

std::string step_range_fault(const std::string& function, const std::vector<std::string>& args)
{
  for (std::size_t i = 0; i < args.size(); ++i)
  {
    const Number_range* range = role_range(argument_role(function, args.size(), i));
    // The role was chosen by the count and not by the values, so the last of move's 4 arguments
    // has the role depth even where it is true or false. What is no number is therefore passed
    // over.
    if (range == nullptr || !is_number(args[i]))
      continue;
    if (std::string mistake = range_mistake(args[i], *range); !mistake.empty())
      return function + ": " + mistake;
  }
  return {};
}

const std::set<std::string>& script_menus()
{
  // Being a set, it holds a name once even if Config and the list below both have it.
  static const std::set<std::string> names = [] {
    std::set<std::string> menus(Config::exit_menu_items.begin(), Config::exit_menu_items.end());
    menus.insert({"Exit", "End", "Message", "Saved", "Wanna_save", "Wanna_load", "Save_failed"});
    return menus;
  }();
  return names;
}

} // namespace Tavlin
