#pragma once

#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Files/Entity_readers.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/Files/Localised_pictures.hpp>
#include <Tavlin/Files/Object_readers.hpp>
#include <Tavlin/Files/Script_reader.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace Tavlin
{
class Game_observer;
}

namespace Tavlin::Component
{
class Inventory;
} // namespace Tavlin::Component

namespace Tavlin::Files
{

// The game's data: the init file, the rooms and the section lists that
// name their entities, and the trimming of the store between rooms. Each
// kind of reader is a part of its own that gets only the parts it reads by.
class Game_data : public Store_access
{
public:
  // The observer, if any, is told what the readers read.
  explicit Game_data(Content& content, Game_observer* observer = nullptr);

  Document_rules& rules() { return m_rules; }
  Script_reader& scripts() { return m_scripts; }
  Object_readers& objects() { return m_objects; }
  Localised_pictures& pictures() { return m_pictures; }
  Entity_readers& entities() { return m_entities; }
  Init_reader& init() { return m_init; }

  // The game description, then in play the player's files (`player_files`,
  // once the start room is known and before the interface is read); stores
  // the first room to load in Game:new_room.
  void read_init(const std::function<void(const Third_party::Yaml& init)>& player_files = nullptr);
  // Loads data/rooms/<room>.yaml.
  void read_room(const std::string& room);
  // Trims the store between rooms; Game:reset makes it a full reset.
  void clean_content();

  // The most entities one section list may name, in a room or in the init
  // file: each is read, with its pictures, when the room loads.
  static constexpr std::size_t max_listed_entities = 1000;
  // Whether a section of that name lists entities.
  bool reads_section(const std::string& section) const { return m_section_readers.contains(section); }
  // Reads one section list: a name N is the document data/<section>/<N>.yaml,
  // a map an inline entity named by its "id". With progress, calls
  // Game:loading_callback after each entity.
  void read_section(const std::string& section, const Third_party::Yaml::Node& list, bool progress);
  // The entity of data/<section>/<id>.yaml that no list names.
  void read_carried(const std::string& section, const std::string& id);
  // The actions of the known phone numbers that the store lacks.
  void read_phone_number_actions();
  // The entities of the section lists of data/init.yaml, which live for the
  // whole game.
  void read_init_global_items(const Third_party::Yaml& init);

private:
  // The reader of one section: entity id and its node.
  using Section_reader = std::function<void(const std::string& id, const Third_party::Yaml::Node& node)>;

  Document_rules m_rules;
  Script_reader m_scripts;
  Object_readers m_objects;
  Localised_pictures m_pictures;
  Entity_readers m_entities;
  Init_reader m_init;
  // The readers of the sections a room and the global lists may hold.
  std::map<std::string, Section_reader> m_section_readers;

  // The list, which must be one of at most max_listed_entities entries.
  static const Third_party::Yaml::Node& listed_entities(const Third_party::Yaml::Node& list);
  // Reads the entity of the document data/<section>/<name>.yaml, which the
  // node listed names, under the reading place "<kind> <name>".
  void read_document_entity(const std::string& section, const std::string& name,
                            const Third_party::Yaml::Node& listed, const Section_reader& reader);
  const Section_reader& section_reader(const std::string& section) const;
  // The word for one entity of a section in messages: "object" for "objects".
  static std::string entity_kind(const std::string& section);
  void read_section_element(const std::string& section, const Third_party::Yaml::Node& element,
                            const Section_reader& reader);
  // Reads an entity of the section with the reader, told to the game
  // observer first.
  void read_entity(const std::string& section, const Section_reader& reader, const std::string& id,
                   const Third_party::Yaml::Node& node);
  // The background picture and the walkable ground of a room.
  void read_room_background(const Third_party::Yaml& room);
  // Inventory objects and phone numbers' actions that the store lacks.
  void read_missing_inventory_and_phone();
  // The full reset's return of the camera, the status, the scripts and the
  // inventory to their starting values.
  void reset_game_state(Component::Inventory& inventory);
  // The component of a fast-access slot; an empty slot ends the program
  // naming its key.
  template <typename T>
  std::shared_ptr<T> slot(Fast_access_component slot, const std::string& key) const
  {
    auto component = m_content.get<T>(slot);
    check(component, "Cannot find " + key);
    return component;
  }
};

} // namespace Tavlin::Files
