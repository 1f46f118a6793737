// The game check's look-ups of names: every value that a step or a document
// gives literally, looked up by its kind among the names of the game.
#include <Tavlin/Game_check.hpp>

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
// Lets every text pass, so fault_of_kind() never words a mistake for such a kind and its mistake
// text can stay empty.
bool anything(const std::string&)
{
  return true;
}

// Exact match: "True", "yes" and "1" all fail.
bool is_truth(const std::string& value)
{
  return value == "true" || value == "false";
}

// Keeps the order in which names were first added, which a std::set would not, and makes a
// repeated collect_names() harmless to the lists.
void add_once(std::vector<std::string>& names, const std::string& name)
{
  if (std::find(names.begin(), names.end(), name) == names.end())
    names.push_back(name);
}

// The rows of the table of kinds.
Game_check::Kind by_text(bool (*fits)(const std::string&), std::string_view mistake)
{
  return {fits, {}, false, {}, mistake};
}

// A null fits sends fault_of_kind() on to the sets of names; a value found in one of the sets is
// enough.
Game_check::Kind one_of(std::vector<std::string_view> names, std::string_view mistake)
{
  return {nullptr, std::move(names), false, {}, mistake};
}

// The names hang on the step's first argument. When that argument is an integer, the value is
// checked as the kind of_integer instead.
Game_check::Kind one_of_first(std::string_view names, std::string_view mistake, std::string_view of_integer = {})
{
  return {nullptr, {names}, true, of_integer, mistake};
}

// The mistake of a kind with its words filled in, each "{word}" by its own.
std::string filled(std::string_view mistake, const std::map<std::string_view, std::string>& words)
{
  std::string text;
  for (std::size_t at = 0; at < mistake.size();)
  {
    // Without an open brace both searches end in npos, and the rest is copied as it stands. Text
    // filled in is not scanned again, so braces in a value stay.
    const std::size_t open = mistake.find('{', at);
    const std::size_t close = mistake.find('}', open);
    if (close == std::string_view::npos)
    {
      text += mistake.substr(at);
      break;
    }
    // In "{value} is no sound of the game" open is 0 and close 6, so substr(1, 5) gives "value"
    // and reading goes on at 7. A word missing from words makes at() throw.
    text.append(mistake.substr(at, open - at)).append(words.at(mistake.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  return text;
}
} // namespace

const std::set<std::string>& Game_check::script_menus()
{
  static const std::set<std::string> names = [] {
    std::set<std::string> menus(Config::exit_menu_items.begin(), Config::exit_menu_items.end());
    menus.insert({"Exit", "End", "Message", "Saved", "Wanna_save", "Wanna_load", "Save_failed"});
    return menus;
  }();
  return names;
}

const std::map<std::string, Game_check::Kind, std::less<>>& Game_check::kinds()
{
  // A row's mistake may use only the words that fault_of_kind() passes: {value} and {role} for a
  // row with fits, {value}, {first} and {names} for one with sets. The std::less<> lets find()
  // take a string_view without a copy.
  static const std::map<std::string, Kind, std::less<>> table = {
    {"any", by_text(anything, "")},
    {"line", by_text(anything, "")},
    {"number", by_text(is_number, "expected a number for the {role}, found {value}")},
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
  };
  return table;
}

// Adds what m_content holds now to what earlier calls found, so names gather over several calls.
// m_room_read must already name the room that was read, since the origins are filed under it.
void Game_check::collect_names()
{
  // Pairs of a component and the set that its entities join. Both "image" and "group" feed
  // "shown", so either makes an entity a picture.
  for (const auto& [component, set] : std::initializer_list<std::pair<const char*, const char*>>{
         {"action", "action"}, {"dialog", "dialog"}, {"sound", "sound"}, {"color", "character"},
         {"image", "shown"}, {"group", "shown"}, {"position", "thing"}, {"view", "viewed"},
         {"state", "stateful"}, {"text", "text"}})
    for (const auto& stored : m_content->snapshot(component))
      m_names[set].insert(stored->entity());
  // Values of other types are passed over: only an int makes its entity an integer, whose states
  // are then checked as numbers.
  for (const auto& stored : m_content->snapshot("value"))
    if (Component::cast<Component::Simple<int>>(stored))
      m_names["integer"].insert(stored->entity());
  for (const auto& stored : m_content->snapshot("music"))
    if (auto music = Component::cast<Component::Music>(stored))
    {
      m_names["music"].insert(stored->entity());
      for (const auto& source : music->sources())
        add_once(m_names_of["source"][stored->entity()], source.first);
    }
  // The narrator, whom the engine gives every game.
  m_names["character"].insert("Hinter");
  if (auto achievements = m_content->request<Component::Vector>("Achievements", "list"))
    m_names["achievement"].insert(achievements->value().begin(), achievements->value().end());
  // A room cut short holds only some of its actions.
  if (!m_cut_documents.contains("data/rooms/" + m_room_read + ".yaml"))
    for (const auto& stored : m_content->snapshot("action"))
      add_once(m_names_of["origin"][m_room_read], stored->entity());
}

// Needs m_steps, m_rooms and m_entities_read complete, for a timer is known only by the timer step
// that starts it, which may stand in any document.
void Game_check::collect_names_of_whole_game()
{
  m_names["room"].insert(m_rooms.begin(), m_rooms.end());
  m_names["menu"] = script_menus();
  for (const Seen_step& step : m_steps)
    if (step.function == "timer" && !step.args.empty())
      m_names["timer"].insert(step.args[0]);
  for (const auto& [section, set] : {std::pair{"objects", "object"}, std::pair{"animations", "animation"}})
    m_names[set] = m_entities_read[section];
}

// Gives nullopt when nothing is known of the first argument, which is no fault of the value. An
// empty list is different: the names are known to be none, so every value fails.
std::optional<std::vector<std::string>> Game_check::names_of_kind(const Kind& kind,
                                                                  const std::string& first) const
{
  if (kind.of_first)
  {
    const auto of_set = m_names_of.find(kind.names.front());
    if (of_set == m_names_of.end())
      return std::nullopt;
    const auto of_thing = of_set->second.find(first);
    if (of_thing == of_set->second.end())
      return std::nullopt;
    return of_thing->second;
  }
  // The set merges names found in several sets and sorts them, so {names} and the suggestions come
  // out in a steady order.
  std::set<std::string> known;
  for (const std::string_view set : kind.names)
    if (const auto found = m_names.find(set); found != m_names.end())
      known.insert(found->second.begin(), found->second.end());
  return std::vector<std::string>(known.begin(), known.end());
}

std::string Game_check::mistake_of(std::string_view kind, const std::map<std::string_view, std::string>& words)
{
  // Every word is escaped before it goes into the message. The look-up of "role" below also
  // creates the key, so filled() finds it for each kind.
  std::map<std::string_view, std::string> shown;
  for (const auto& [word, text] : words)
    shown[word] = escaped(text);
  // A number that no form names is a value.
  if (shown["role"].empty())
    shown["role"] = "value";
  return filled(kinds().find(kind)->second.mistake, shown);
}

// Gives nullopt for a value without fault. The index must lie within args, and kind must be a key
// of kinds() or start with '='.
std::optional<std::string> Game_check::fault_of_kind(std::string_view kind, const std::vector<std::string>& args,
                                                     std::size_t index, const std::string& role) const
{
  const std::string& value = args[index];
  // A kind such as "=on" stands for the word itself: "on" passes, "off" does not. It has no row in
  // kinds(), so it must be settled before the look-up.
  if (kind.starts_with('='))
    return value == kind.substr(1) ? std::nullopt
                                   : std::optional(escaped(value) + " is not " + std::string(kind.substr(1)));
  const Kind& of = kinds().find(kind)->second;
  const std::string& first = args[0];
  // With an integer as first argument, "state" is checked as "number": "5" passes though no state
  // has that name. The row "number" has no of_integer, so this recurses only once.
  if (!of.of_integer.empty())
    if (const auto integers = m_names.find("integer"); integers != m_names.end() && integers->second.contains(first))
      return fault_of_kind(of.of_integer, args, index, role);
  if (of.fits)
    return of.fits(value) ? std::nullopt : std::optional(mistake_of(kind, {{"value", value}, {"role", role}}));
  // Must come before the look-up, which would report these values as unknown.
  if (m_entities_cut.contains(value))
    return std::nullopt;
  const std::optional<std::vector<std::string>> known = names_of_kind(of, first);
  // An unknown first argument ends here without a fault of this value.
  if (!known || std::find(known->begin(), known->end(), value) != known->end())
    return std::nullopt;
  std::string fault = mistake_of(kind, {{"value", value}, {"first", first}, {"names", joined(*known, ", ")}});
  // An empty result means no name is close enough, and the mistake goes without a suggestion.
  if (const std::string near = nearest_word(value, *known); !near.empty())
    fault += "; did you mean " + escaped(near) + "?";
  return fault;
}

// Run it after the names are collected, as an empty set would make every value a fault. Values of
// kind "line", which fault_of_forms() adds, are left to the locale check. Each value goes in as
// the only argument, so it is also its own first.
void Game_check::check_names()
{
  for (const Seen_value& seen : m_values)
    if (seen.kind != "line")
      if (const auto fault = fault_of_kind(seen.kind, {seen.value}, 0))
        note(seen.key + *fault, seen.place);
}

} // namespace Tavlin
