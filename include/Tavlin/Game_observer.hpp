#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <functional>
#include <string>

namespace Tavlin
{

// One who watches the engine read a game and fit its menus without playing
// it: the author's check. While one is installed, the readers of the game's
// data tell it what they read and let it run each part of a reading, and
// the menus tell it each text they cut; in play none is installed, and each
// of these places costs the engine one test of a pointer. The observer is
// installed for as long as it lives, so that no hook outlasts the check that
// set it.
class Game_observer
{
public:
  Game_observer(const Game_observer&) = delete;
  Game_observer& operator=(const Game_observer&) = delete;

  // The observer installed now; nullptr in play.
  static Game_observer* current();

  // Runs one part of a reading: an entity of a list, a part of the init
  // file, a room. An observer that takes the fatal check back while the
  // part runs (the check notes a mistake and reads on) ends the part there;
  // the readers keep nothing half-built outside the store, which the part
  // leaves as far as it got.
  virtual void read_part(const std::function<void()>& part) { part(); }
  // Whether the reading reads the player's saves too, as a game started
  // does; the check reads the game alone.
  virtual bool reads_saves() const { return true; }
  // An entity of a section ("objects") about to be read from its node.
  virtual void entity_read(const std::string& /*section*/, const std::string& /*id*/,
                           const Third_party::Yaml::Node& /*node*/)
  {
  }
  // A step read into the action, with the node it was read from. A step of
  // a named function comes with the func step's node and the function's
  // own step, whose "ARG<n>" arguments the call filled in.
  virtual void step_read(const Third_party::Yaml::Node& /*node*/, const Component::Action& /*action*/,
                         const Component::Action::Step& /*step*/,
                         const Component::Action::Step* /*function_step*/)
  {
  }
  // A text of the data that the game shows translated: a name, a label, a
  // line of a dialog.
  virtual void line_read(const Third_party::Yaml::Node& /*node*/) {}
  // A value that names something of the game of a kind ("object").
  virtual void name_read(const Third_party::Yaml::Node& /*node*/, const std::string& /*kind*/) {}
  // A text of a menu cut with "…", with how many pixels of the screen its
  // last line lacks.
  virtual void text_cut(const std::string& /*text*/, double /*lacking*/) {}

protected:
  // Installs this observer; the one installed before comes back when this
  // one goes.
  Game_observer();
  virtual ~Game_observer();

private:
  Game_observer* m_previous;
};

} // namespace Tavlin
