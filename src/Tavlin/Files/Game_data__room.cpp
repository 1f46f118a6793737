// The init file read in its order, the rooms, and the entities that the
// store lacks of what the player carries.
#include <Tavlin/Files/Game_data.hpp>

#include <Tavlin/Game_observer.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/number_range.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;
using Text = Component::Simple<std::string>;

namespace
{

std::string background_picture(const Node& node)
{
  return node.string("images", "backgrounds", "png");
}

// While one lives, a fault in loading what a node names is told at that node.
using At = Third_party::Yaml::At;
} // namespace

// -- The init file ------------------------------------------------------------

void Game_data::read_init(const std::function<void(const Third_party::Yaml& init)>& player_files)
{
  const auto document = m_rules.open_document("data/init.yaml");
  const Third_party::Yaml& init = *document;
  // The parts that read the init file's own keys.
  const auto own = [&](void (Init_reader::*part)(const Third_party::Yaml&)) {
    m_rules.guarded([&] {
      Third_party::Yaml::Reading reading("init", init.root());
      (m_init.*part)(init);
    });
  };
  own(&Init_reader::read_init_general);
  own(&Init_reader::read_init_achievement);
  own(&Init_reader::read_init_cursor);
  own(&Init_reader::read_init_inventory);
  m_rules.guarded([&] { m_scripts.read_init_functions(init); });
  // Global scenery, windows and drawn texts are built per language.
  m_rules.guarded([&] { m_init.read_locale(); });
  read_init_global_items(init);
  m_rules.guarded([&] { m_init.read_init_text_defaults(init); });
  own(&Init_reader::read_init_start_room);
  // The author's check reads the game alone.
  if (player_files)
    player_files(init);
  own(&Init_reader::read_init_interface);
}

// -- Rooms --------------------------------------------------------------------

void Game_data::read_room(const std::string& room)
{
  m_rules.loading_progress();
  clean_content();
  m_rules.loading_progress();
  const std::string member = "data/rooms/" + room + ".yaml";
  if (!m_packages.exists(member))
  {
    // Told as a load step tells it, at the load that named the room (the
    // init file's); a save's room has no such place.
    const auto load = m_content.request<Component::Simple<Game_place>>("Game", "new_room_place");
    const Fixed_place place(load ? load->value() : Game_place{});
    check(false, (load ? "load: " : "") + data_mistake("room", {.value = room}) + did_you_mean(room, game_rooms(m_packages)));
  }
  auto document = m_rules.open_document(member);
  m_rules.loading_progress();

  m_content.set<Text>("Game", "current_room", room);
  {
    Third_party::Yaml::Reading reading("room " + room, document->root());
    // Shown as written where the locale file has no line for it: no line
    // the check asks for, though it reads the characters of each of its
    // languages.
    m_content.set<Text>("Game", "current_room_name", m_rules.name((*document)["name"], "room name"));
    read_room_background(*document);
  }
  m_rules.loading_progress();
  m_content.set<Component::Absolute_position>("background", "position", Point(0, 0), false);
  m_rules.loading_progress();

  for (const char* section : entity_sections)
    if (document->has(section))
      m_rules.guarded([&] {
        Third_party::Yaml::Reading reading("room " + room, document->root());
        read_section(section, (*document)[section], true);
      });
  read_missing_inventory_and_phone();

  emit("Game", "in_new_room");
  emit("Window", "rescaled");
}

void Game_data::read_room_background(const Third_party::Yaml& room)
{
  if (room.has("background"))
  {
    const At at(room["background"]);
    m_content.set<Component::Image>("background", "image", background_picture(room["background"]),
                                    0, Collision_type::BOX, false);
  }
  if (!room.has("ground_map"))
  {
    receive("Player", "not_moved_yet");
    return;
  }
  const int front_z = room["front_z"].integer(Ranges::ground_depth);
  const int back_z = room["back_z"].integer(Ranges::ground_depth);
  const auto progress
    = m_content.value<Component::Simple<std::function<void()>>>("Game", "loading_callback");
  const Node& ground = room["ground_map"];
  auto build = [&](const char* component, const Node& mask) {
    const At at(mask);
    m_content.set<Component::Ground_map>("background", component, background_picture(mask),
                                         front_z, back_z, progress);
  };
  if (ground.size() == 0)
  {
    emit("Player", "not_moved_yet");
    build("ground_map", ground);
    return;
  }
  // A first map of "null": only the second ground, for the characters that use it.
  if (ground[0].string() != "null")
  {
    emit("Player", "not_moved_yet");
    build("ground_map", ground[0]);
  }
  build("2nd_ground_map", ground[1]);
}

void Game_data::read_missing_inventory_and_phone()
{
  // A copy: reading an object must not disturb the walk.
  const auto items = m_content.get<Component::Inventory>("Game", "inventory")->data();
  for (const std::string& item : items)
    if (!m_content.request<Component::Base>(item, "name"))
      read_carried("objects", item);
  read_phone_number_actions();
}

void Game_data::read_phone_number_actions()
{
  auto numbers = m_content.request<Component::Simple<std::vector<std::string>>>("phone_numbers", "list");
  if (!numbers)
    return;
  const std::vector<std::string> list = numbers->value();
  for (const std::string& number : list)
    if (!m_content.request<Component::Action>(number, "action"))
      read_carried("actions", number);
}

void Game_data::read_carried(const std::string& section, const std::string& id)
{
  auto document = m_rules.open_document("data/" + section + "/" + id + ".yaml");
  Third_party::Yaml::Reading reading(entity_kind(section) + " " + id, document->root(), true);
  read_entity(section, section_reader(section), id, document->root());
}

void Game_data::read_init_global_items(const Third_party::Yaml& init)
{
  for (const char* section : entity_sections)
  {
    if (!init.has(section))
      continue;
    const Node& list = listed_entities(init[section]);
    const Section_reader& reader = section_reader(section);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      // Every element is a name here.
      m_rules.guarded([&] {
        read_document_entity(section, list[i].string(), list[i],
                             [&](const std::string& id, const Node& node) {
                               emit(id, "is_global");
                               reader(id, node);
                             });
      });
    }
  }
}

} // namespace Tavlin::Files
