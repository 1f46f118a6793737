#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/types.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

class Entity_readers;
class Init_reader;

// The readers of the game's data: the common rules of its documents, the
// rooms, their objects and actions, the named functions and the trimming of
// the store between rooms. The readers of the other entities and of the
// init file are parts of it (entities(), init()).
class Game_data : public Store_access
{
public:
  // The reader of one section: entity id and its node.
  using Section_reader
    = std::function<void(const std::string& id, const Third_party::Yaml::Node& node)>;

  // The observer, if any, is told what the readers read.
  explicit Game_data(Content& content, Game_observer* observer = nullptr);
  ~Game_data();
  Game_data(const Game_data&) = delete;
  Game_data& operator=(const Game_data&) = delete;

  Entity_readers& entities() { return *m_entities; }
  Init_reader& init() { return *m_init; }

  // Runs one part of a reading: an entity of a list, a part of the init
  // file, a room.
  using Part_runner = std::function<void(const std::function<void()>& part)>;
  // From now on the game is read as the author's check reads it, not as
  // play: each part of a reading run by the runner, which may end the part
  // at a fatal error and go on with the next (the readers keep nothing
  // half-built outside the store, which the part leaves as far as it got).
  void read_data_alone(Part_runner run_part);
  // Runs one part of a reading: through the part runner of a reading of
  // the data alone; in play, where a mistake ends the program, as it is.
  void guarded(const std::function<void()>& read) const;

  // The named functions call one another at most this deep (deeper is a
  // loop of the data); a bound of the author's reference.
  static constexpr std::size_t max_function_depth = 16;

  // The readers of the sections a room and the global lists may hold.
  std::map<std::string, Section_reader> section_readers;

  // The common rules of the game-data documents.

  // Opens and parses a game-data member of the packages, found by its exact
  // name; "Can't open <member>" through the fatal check otherwise.
  std::unique_ptr<Third_party::Yaml> open_document(const std::string& member) const;
  // The most entities one section list may name, in a room or in the init
  // file: each is read, with its pictures, when the room loads.
  static constexpr std::size_t max_listed_entities = 1000;
  // The list, which must be one of at most max_listed_entities entries.
  static const Third_party::Yaml::Node& listed_entities(const Third_party::Yaml::Node& list);
  // Reads one section list: a name N is the document data/<section>/<N>.yaml,
  // a map an inline entity named by its "id". With progress, calls
  // Game:loading_callback after each entity.
  void read_section(const std::string& section, const Third_party::Yaml::Node& list,
                    bool progress);
  // Reads the entity of the document data/<section>/<name>.yaml, which the
  // node listed names, under the reading place "<kind> <name>".
  void read_document_entity(const std::string& section, const std::string& name,
                            const Third_party::Yaml::Node& listed, const Section_reader& reader);
  const Section_reader& section_reader(const std::string& section) const;
  // The word for one entity of a section in messages: "object" for "objects".
  static std::string entity_kind(const std::string& section);
  // An anchored point [a, b] of an entity, stored as <entity>:<component>:
  // relative to <entity>:position when a is relative, else absolute.
  std::shared_ptr<Component::Position> read_anchored_point(const std::string& entity,
                                                           const std::string& component,
                                                           const Third_party::Yaml::Node& point);
  // <entity>:state: the one in the store, else a new empty text stored now.
  std::shared_ptr<Component::Simple<std::string>> entity_state(const std::string& entity);
  // Reads a list of states in order, and stores their ids as
  // <entity>:states. The first id becomes the entity's state unless it
  // holds one already (an earlier visit, a save game); with `unaltered` a
  // state so set is left out of save games until it changes. `first`, when
  // given, runs once before the first entry, `each` for every one.
  using State_reader = std::function<void(const std::string& id, const Third_party::Yaml::Node& entry)>;
  void read_states(Component::Simple<std::string>& state,
                          const Third_party::Yaml::Node& states, bool unaltered,
                          const std::function<void()>& first, const State_reader& each);
  // The translated text of the node, and the name of something of the game
  // of a kind, told to the game observer.
  std::string line(const Third_party::Yaml::Node& node) const;
  std::string name(const Third_party::Yaml::Node& node, const std::string& kind) const;
  // The steps of an effect list appended to the action, "func" steps expanded.
  void read_effect(const Third_party::Yaml::Node& effect, Component::Action& action) const;
  // One step, checked against the script functions, or the steps of the
  // named function that a "func" step calls.
  void read_step(const Third_party::Yaml::Node& step, Component::Action& action) const;

  // Trims the store between rooms; Game:reset makes it a full reset.
  void clean_content();
  // Loads data/rooms/<room>.yaml.
  void read_room(const std::string& room);
  // The entities of the section lists of data/init.yaml, which live for the
  // whole game.
  void read_init_global_items(const Third_party::Yaml& init);
  // The entity of data/<section>/<id>.yaml that no list names.
  void read_carried(const std::string& section, const std::string& id);
  // The actions of the known phone numbers that the store lacks.
  void read_phone_number_actions();
  // The named functions of data/init.yaml, stored as <Id>:function.
  void read_init_functions(const Third_party::Yaml& init);

  void read_object(const std::string& id, const Third_party::Yaml::Node& node);
  // The label and the action of one verb entry of an entity; either may be
  // null. Conditionals, "right" and the global signals are stored here.
  std::pair<std::shared_ptr<Component::Base>, std::shared_ptr<Component::Base>>
  read_object_action(const std::string& id, const std::string& verb,
                     const Third_party::Yaml::Node& entry);
  void read_action(const std::string& id, const Third_party::Yaml::Node& node);
  // Appends the steps of the named function args[0] to the action, its
  // "ARG<n>" arguments replaced by args[n + 1], at the place of the call
  // when one is given, followed by each step's place in the function;
  // returns the function.
  const Component::Action& parse_function(const std::vector<std::string>& args,
                                          Component::Action& action,
                                          const std::shared_ptr<const Game_place>& place = nullptr) const;

private:
  Game_observer* m_observer;
  // Null in play.
  Part_runner m_run_part;
  std::unique_ptr<Entity_readers> m_entities;
  std::unique_ptr<Init_reader> m_init;

  // Calls Game:loading_callback.
  void loading_progress() const;
  // The background picture and the walkable ground of a room.
  void read_room_background(const Third_party::Yaml& room);
  // Inventory objects and phone numbers' actions that the store lacks.
  void read_missing_inventory_and_phone();
  void read_section_element(const std::string& section, const Third_party::Yaml::Node& element,
                            const Section_reader& reader);
  // Reads an entity of the section with the reader, told to the game
  // observer first.
  void read_entity(const std::string& section, const Section_reader& reader, const std::string& id,
                   const Third_party::Yaml::Node& node);
  // The image of one state of an object; null for a state without picture.
  std::shared_ptr<Component::Image> read_object_state_image(const std::string& id,
                                                            const std::string& state,
                                                            const Third_party::Yaml::Node& node,
                                                            int z, Collision_type collision);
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
