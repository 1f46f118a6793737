// The game check's look-ups of names: every value that a step or a document
// gives literally, looked up by its kind among the names of the game.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
// Keeps the order in which names are first found, as the lists in m_names_of are vectors and not
// sets; a name already there is left in its place.
void add_once(std::vector<std::string>& names, const std::string& name)
{
  if (std::find(names.begin(), names.end(), name) == names.end())
    names.push_back(name);
}
} // namespace

// Adds to m_names and m_names_of from the content loaded at the call and clears nothing, so the
// names of rooms read one after another pile up.
void Game_check::collect_names()
{
  // Dialogs are read with rooms and go with them.
  check_dialogs();
  // Each pair is a component and the set that takes the entities having it. Two components may
  // feed one set: an entity with a group but no image still counts as shown.
  for (const auto& [component, set] : std::initializer_list<std::pair<const char*, const char*>>{
         {"action", "action"}, {"dialog", "dialog"}, {"sound", "sound"}, {"color", "character"},
         {"image", "shown"}, {"group", "shown"}, {"position", "thing"}, {"view", "viewed"},
         {"state", "stateful"}, {"text", "text"}})
    for (const auto& stored : m_content->snapshot(component))
      m_names[set].insert(stored->entity());
  // fault_of_kind asks this set whether a first argument names an integer, so values of other
  // types stay out.
  for (const auto& stored : m_content->snapshot("value"))
    if (Component::cast<Component::Simple<int>>(stored))
      m_names["integer"].insert(stored->entity());
  for (const auto& stored : m_content->snapshot("music"))
    if (auto music = Component::cast<Component::Music>(stored))
    {
      m_names["music"].insert(stored->entity());
      // Sources are kept under their own music, so that a source of one track does not pass for
      // another's.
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

// Draws on the rooms, steps and entities recorded so far, so it has to run after the reading: a
// timer in a step recorded later would be unknown.
void Game_check::collect_names_of_whole_game()
{
  m_names["room"].insert(m_rooms.begin(), m_rooms.end());
  m_names["menu"] = script_menus();
  for (const Seen_step& step : m_steps)
    if (step.function == "timer" && !step.args.empty())
      m_names["timer"].insert(step.args[0]);
    else if (step.function == "add" && step.args.size() == 2 && step.args[0] == "phone_numbers")
      m_phone_numbers.insert(step.args[1]);
  for (const auto& [section, set] : {std::pair{"objects", "object"}, std::pair{"animations", "animation"}})
    m_names[set] = m_entities_read[section];
}

// Nothing returned means that no list was recorded for the first argument; an empty list means
// that the kind's sets hold no names. fault_of_kind treats the two differently.
std::optional<std::vector<std::string>> Game_check::names_of_kind(const Value_kind& kind,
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
  std::set<std::string> known;
  for (const std::string_view set : kind.names)
    if (const auto found = m_names.find(set); found != m_names.end())
      known.insert(found->second.begin(), found->second.end());
  return std::vector<std::string>(known.begin(), known.end());
}

// Returns the fault, or nothing when the value passes. The arguments must not be empty, as the
// first is read even when the index is 0.
std::optional<std::string> Game_check::fault_of_kind(std::string_view kind, const std::vector<std::string>& args,
                                                     std::size_t index, const std::string& role) const
{
  const std::string& value = args[index];
  // A kind such as "=on" accepts the one word after the sign, here "on".
  if (kind.starts_with('='))
    return value == kind.substr(1) ? std::nullopt
                                   : std::optional(escaped(value) + " is not " + std::string(kind.substr(1)));
  const Value_kind* found = value_kind(kind);
  // A kind the script language does not know asks nothing of its value.
  if (found == nullptr)
    return std::nullopt;
  const Value_kind& of = *found;
  const std::string& first = args[0];
  // The first argument stays the same in the call below, so a chain of of_integer kinds must not
  // lead back to itself, or the recursion would not end.
  if (!of.of_integer.empty())
    if (const auto integers = m_names.find("integer"); integers != m_names.end() && integers->second.contains(first))
      return fault_of_kind(of.of_integer, args, index, role);
  if (of.fits)
    return of.fits(value) ? std::nullopt : std::optional(data_mistake(kind, {.value = value, .role = role}));
  if (m_entities_cut.contains(value))
    return std::nullopt;
  const std::optional<std::vector<std::string>> known = names_of_kind(of, first);
  // A value that is found goes to fault_of_unlisted too, so being in the list does not yet clear
  // it.
  if (!known || std::find(known->begin(), known->end(), value) != known->end())
    return fault_of_unlisted(kind, value);
  // With rooms cut short the lists may lack names, so absence proves nothing.
  if (m_rooms_cut)
    return std::nullopt;
  return data_mistake(kind, {.value = value, .first = first, .names = joined(*known, ", ")})
         + did_you_mean(value, *known);
}

void Game_check::check_names()
{
  for (const Seen_value& seen : m_values)
  {
    // check_lines looks these up, against the locale file.
    if (seen.kind == "line")
      continue;
    // The value comes last: "door" and "open" give index 1, "open" alone gives index 0 and is then
    // its own first argument.
    const std::vector<std::string> args
      = seen.first.empty() ? std::vector{seen.value} : std::vector{seen.first, seen.value};
    if (const auto fault = fault_of_kind(seen.kind, args, args.size() - 1))
      note(seen.key + *fault, seen.place);
  }
}

} // namespace Tavlin
