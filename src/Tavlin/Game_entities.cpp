#include <Tavlin/Game_entities.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
using Yaml = Third_party::Yaml;

// Adds the ids of a document's section lists; false when the document is
// not there, no YAML, or holds a list that names nothing as the readers
// read it.
bool add_listed(const std::string& member, std::set<std::string>& listed)
{
  Yaml document(member);
  std::string damage;
  if (document.parse(damage) != Yaml::Parsed::read)
    return false;
  bool whole = true;
  for (const char* section : entity_sections)
  {
    if (!document.has(section))
      continue;
    const Yaml::Node& list = document[section];
    // A key alone is an empty list; anything else that is no list names
    // what it names for no reader.
    if (!list.is_list())
    {
      whole = whole && list.is_scalar() && list.string().empty();
      continue;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      const Yaml::Node& element = list[i];
      if (element.is_scalar())
        listed.insert(element.string());
      else if (element.is_mapping() && element.has("id") && element["id"].is_scalar())
        listed.insert(element["id"].string());
      else
        whole = false;
    }
  }
  return whole;
}

// Whether a set of names holds entities of the data: not the rooms, the
// engine's menus, the timers that steps start, the init file's achievements.
bool is_entity_set(std::string_view set)
{
  return set != "room" && set != "menu" && set != "timer" && set != "achievement";
}
} // namespace

Game_entities Game_entities::of_packages()
{
  // Its own parses of the lists, which no record of the keys read records.
  Game_entities entities;
  entities.m_complete = add_listed("data/init.yaml", entities.m_listed);
  for (const auto& [member, info] : Packaged_asset_manager::asset_map())
    if (startswith(member, "data/rooms/") && endswith(member, ".yaml")
        && member.find('/', std::string("data/rooms/").size()) == std::string::npos)
      entities.m_complete = add_listed(member, entities.m_listed) && entities.m_complete;
  return entities;
}

bool Game_entities::exists(const std::string& id) const
{
  return !m_complete || m_listed.contains(id);
}

std::string Game_entities::unlisted_section(const std::string& id) const
{
  if (exists(id))
    return {};
  for (const char* section : entity_sections)
    if (Packaged_asset_manager::exists("data/" + std::string(section) + "/" + id + ".yaml"))
      return section;
  return {};
}

bool Game_entities::has_document(const std::string& id)
{
  return std::any_of(std::begin(entity_sections), std::end(entity_sections), [&](const char* section) {
    return Packaged_asset_manager::exists("data/" + std::string(section) + "/" + id + ".yaml");
  });
}

std::vector<std::string> Game_entities::declared_states(const std::string& id)
{
  std::vector<std::string> states;
  for (const char* section : entity_sections)
  {
    const std::string member = "data/" + std::string(section) + "/" + id + ".yaml";
    if (!Packaged_asset_manager::exists(member))
      continue;
    Yaml document(member);
    std::string damage;
    if (document.parse(damage) != Yaml::Parsed::read)
      continue;
    if (!document.has("states") || !document["states"].is_list())
      return states;
    const Yaml::Node& list = document["states"];
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      const Yaml::Node& state = list[i];
      if (state.is_scalar())
        states.push_back(state.string());
      else if (state.is_mapping() && state.has("id") && state["id"].is_scalar())
        states.push_back(state["id"].string());
    }
    return states;
  }
  return states;
}

bool Game_entities::names_entities(std::string_view kind)
{
  const Value_kind* of = value_kind(kind);
  if (of == nullptr || of->fits || of->of_first)
    return false;
  return std::any_of(of->names.begin(), of->names.end(), is_entity_set);
}

std::string Game_entities::never_exists(const std::string& id, const std::string& section)
{
  return escaped(id) + " is in no room and not among init.yaml's " + section + ", so it never exists; list it in init.yaml's "
         + section + " or in a room";
}

} // namespace Tavlin
