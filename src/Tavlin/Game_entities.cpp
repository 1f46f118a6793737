#include <Tavlin/Game_entities.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <optional>

namespace Tavlin
{

namespace
{
using Yaml = Third_party::Yaml;

// The name that an entry of a list gives, written alone or as its id; none
// for any other entry.
std::optional<std::string> entry_name(const Yaml::Node& entry)
{
  if (entry.is_scalar())
    return entry.string();
  if (entry.is_mapping() && entry.has("id") && entry["id"].is_scalar())
    return entry["id"].string();
  return std::nullopt;
}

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
      if (const auto name = entry_name(list[i]))
        listed.insert(*name);
      else
        whole = false;
  }
  return whole;
}

// A room's document: data/rooms/<room>.yaml, not in a folder below.
bool is_room_document(const std::string& member)
{
  return startswith(member, "data/rooms/") && endswith(member, ".yaml")
         && member.find('/', std::string("data/rooms/").size()) == std::string::npos;
}

// Whether a set of names holds entities of the data: not the rooms, the
// engine's menus, the timers that steps start, the init file's achievements.
bool is_entity_set(std::string_view set)
{
  return set != "room" && set != "menu" && set != "timer" && set != "achievement";
}
} // namespace

Game_entities Game_entities::of_packages(const Packaged_asset_manager& packages)
{
  // Its own parses of the lists, which no record of the keys read records.
  Game_entities entities;
  entities.m_packages = &packages;
  entities.m_complete = add_listed("data/init.yaml", entities.m_listed);
  for (const auto& [member, info] : packages.asset_map())
    if (is_room_document(member))
      entities.m_complete = add_listed(member, entities.m_listed) && entities.m_complete;
  return entities;
}

Game_entities Game_entities::of_packages_as_asked(Packaged_asset_manager& packages)
{
  Game_entities entities;
  entities.m_packages = &packages;
  entities.m_complete = add_listed("data/init.yaml", entities.m_listed);
  for (const auto& [member, info] : packages.asset_map())
    if (is_room_document(member))
    {
      std::string text(info.size, '\0');
      packages.read(member, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
      entities.m_unread.emplace_back(member, std::move(text));
    }
  return entities;
}

bool Game_entities::exists(const std::string& id) const
{
  if (!m_complete || m_listed.contains(id))
    return true;
  // A list writes the id as it is, unless with escapes: the documents whose
  // text holds it are read first, and the others only when none lists it.
  if (!read_unread([&](const std::string& text) { return text.find(id) != std::string::npos; })
      || m_listed.contains(id))
    return true;
  return !read_unread([](const std::string&) { return true; }) || m_listed.contains(id);
}

bool Game_entities::read_unread(const std::function<bool(const std::string& text)>& picked) const
{
  std::erase_if(m_unread, [&](const std::pair<std::string, std::string>& document) {
    if (!picked(document.second))
      return false;
    m_complete = add_listed(document.first, m_listed) && m_complete;
    return true;
  });
  return m_complete;
}

std::string Game_entities::unlisted_section(const std::string& id) const
{
  if (exists(id))
    return {};
  for (const char* section : entity_sections)
    if (m_packages->exists("data/" + std::string(section) + "/" + id + ".yaml"))
      return section;
  return {};
}

bool Game_entities::has_document(const Packaged_asset_manager& packages, const std::string& id)
{
  return std::any_of(std::begin(entity_sections), std::end(entity_sections), [&](const char* section) {
    return packages.exists("data/" + std::string(section) + "/" + id + ".yaml");
  });
}

std::vector<std::string> Game_entities::declared_states(const Packaged_asset_manager& packages, const std::string& id)
{
  std::vector<std::string> states;
  for (const char* section : entity_sections)
  {
    const std::string member = "data/" + std::string(section) + "/" + id + ".yaml";
    if (!packages.exists(member))
      continue;
    Yaml document(member);
    std::string damage;
    if (document.parse(damage) != Yaml::Parsed::read)
      continue;
    if (!document.has("states") || !document["states"].is_list())
      return states;
    const Yaml::Node& list = document["states"];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (const auto name = entry_name(list[i]))
        states.push_back(*name);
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
