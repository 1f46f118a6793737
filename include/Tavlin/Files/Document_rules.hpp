#pragma once

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Tavlin
{
class Game_observer;
}

namespace Tavlin::Files
{

// The common rules of the game-data documents, which every reader of them
// keeps: how a document opens, how a part of a reading runs, how the texts
// and names of the game are read, and the states and anchored points that
// entities of many kinds have. The game observer, if any, is told what is
// read.
class Document_rules : public Store_access
{
public:
  Document_rules(Content& content, Game_observer* observer);

  // What a document that is missing, or is no YAML, refuses a game with.
  static std::string cannot_open(const std::string& member) { return "Can't open " + member; }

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

  // Opens and parses a game-data member of the packages, found by its exact
  // name; "Can't open <member>" through the fatal check otherwise.
  std::unique_ptr<Third_party::Yaml> open_document(const std::string& member) const;
  // The translated text of the node, and the name of something of the game
  // of a kind, told to the game observer.
  std::string line(const Third_party::Yaml::Node& node) const;
  std::string name(const Third_party::Yaml::Node& node, const std::string& kind) const;
  // Calls Game:loading_callback.
  void loading_progress() const;
  // Null in play.
  Game_observer* observer() const { return m_observer; }

  // The optional "name_in_text" of a thing or a character, its name as a
  // sentence says it ("the oil can"), stored as <entity>:name_in_text.
  void read_name_in_text(const std::string& entity, const Third_party::Yaml::Node& node);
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
  void read_states(Component::Simple<std::string>& state, const Third_party::Yaml::Node& states,
                   bool unaltered, const std::function<void()>& first, const State_reader& each);

private:
  Game_observer* m_observer;
  // Null in play.
  Part_runner m_run_part;
};

} // namespace Tavlin::Files
