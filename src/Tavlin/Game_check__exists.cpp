// The game check's reading of what exists: the check reads every document
// of data/<section>/, but a game only those that a room or the init file
// lists. A step that names an entity of a document that no list holds acts
// on nothing in play: the set, the show, the item given never happens.
#include <Tavlin/Game_check.hpp>

#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
// Whether a set of names holds entities of the data: not the rooms, the
// engine's menus, the timers that steps start, the init file's achievements.
bool is_entity_set(std::string_view set)
{
  return set != "room" && set != "menu" && set != "timer" && set != "achievement";
}
} // namespace

bool Game_check::names_entities(std::string_view kind)
{
  const auto found = kinds().find(kind);
  if (found == kinds().end() || found->second.fits || found->second.of_first)
    return false;
  const auto& sets = found->second.names;
  return std::any_of(sets.begin(), sets.end(), is_entity_set);
}

std::string Game_check::never_exists(const std::string& id, const std::string& section)
{
  return escaped(id) + " is in no room and not among init.yaml's " + section + ", so it never exists; list it in init.yaml's "
         + section + " or in a room";
}

std::optional<std::string> Game_check::fault_of_unlisted(std::string_view kind, const std::string& value) const
{
  if (!names_entities(kind))
    return std::nullopt;
  const std::string section = m_game_entities.unlisted_section(value);
  if (section.empty() || (section == "actions" && m_phone_numbers.contains(value)))
    return std::nullopt;
  return never_exists(value, section);
}

} // namespace Tavlin
