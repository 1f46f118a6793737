// The game check's reading of what exists: the check reads every document
// of data/<section>/, but a game only those that a room or the init file
// lists. A step that names an entity of a document that no list holds acts
// on nothing in play: the set, the show, the item given never happens.
#include <Tavlin/Check/Game_check.hpp>

namespace Tavlin
{

std::optional<std::string> Game_check::fault_of_unlisted(std::string_view kind, const std::string& value) const
{
  if (!Game_entities::names_entities(kind))
    return std::nullopt;
  const std::string section = m_game_entities.unlisted_section(value);
  if (section.empty() || (section == "actions" && m_phone_numbers.contains(value)))
    return std::nullopt;
  return Game_entities::never_exists(value, section);
}

} // namespace Tavlin
