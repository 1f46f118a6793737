// What the steps name that does not exist: an entity of a document that no
// room and no global list holds is never read, so a step that sets, gives
// or shows it would act on nothing. It ends the program at the step, in the
// game check's words.
#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Simple.hpp>

#include <algorithm>

namespace Tavlin::System
{

const Game_entities& Logic::game_entities() const
{
  if (!m_game_entities)
    m_game_entities = Game_entities::of_packages(m_packages);
  return *m_game_entities;
}

std::optional<std::string> Logic::never_exists(std::string_view kind, const std::string& value) const
{
  if (!Game_entities::names_entities(kind))
    return std::nullopt;
  const std::string section = game_entities().unlisted_section(value);
  if (section.empty())
    return std::nullopt;
  // A phone number's action is read when the number is added.
  const auto numbers = m_content.request<Component::Vector>("phone_numbers", "list");
  if (section == "actions" && numbers && std::ranges::find(numbers->value(), value) != numbers->value().end())
    return std::nullopt;
  return Game_entities::never_exists(value, section);
}

void Logic::require_existing(std::string_view kind, const std::string& entity) const
{
  const Game_entities& entities = game_entities();
  if (!entities.exists(entity))
    missing(kind, entity, std::vector<std::string>(entities.listed().begin(), entities.listed().end()));
}

} // namespace Tavlin::System
