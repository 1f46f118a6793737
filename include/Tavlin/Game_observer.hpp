#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <string>

namespace Tavlin
{

// One who watches the engine read a game and fit its menus without playing
// it: the author's check. Its owner passes it to the engine (Engine,
// System::File_IO, System::Menu), which tells it what the readers of the
// game's data read and each text that a menu cuts; in play there is none,
// and each of these places costs the engine one test of a pointer. It is
// told, and nothing the engine does depends on it.
class Game_observer
{
public:
  Game_observer() = default;
  virtual ~Game_observer() = default;
  Game_observer(const Game_observer&) = delete;
  Game_observer& operator=(const Game_observer&) = delete;

  // A document of the game's data, parsed, before its readers look into it.
  virtual void document_opened(const Third_party::Yaml& /*document*/) {}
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
};

} // namespace Tavlin
