#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

// A sound effect. Nothing of it is decoded until it is played: most sounds
// of a room are never played before the player leaves it. A short one is
// then kept decoded; a long one is decoded as it plays, and holds nothing
// between its plays (Third_party::SDL_mixer_ext::Sound). Letting the
// component go stops it.
class Sound : public Base
{
public:
  // A missing member ends the program here, at load, as a broken one does
  // at its play, named with the place of the reading that builds the sound
  // (the document that uses it).
  Sound(const std::string& entity, const std::string& component, const std::string& file_name);
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  std::string str_name() const override { return "Sound"; }

  // The effect as the sound output plays it; a fault of its member met in
  // play is told with place().
  Third_party::SDL_mixer_ext::Sound& core() const { return m_core; }
  // "data/sounds/bell.yaml:2, sound bell"; empty when none was known.
  const Game_place& place() const { return m_place; }
  // Ends the program, named with place(), when a play of the sound would
  // fail or its member is damaged anywhere.
  void check_member() const;
  bool decoded() const { return m_core.decoded(); }
  const std::string& file_name() const { return m_core.name(); }

private:
  Game_place m_place;
  mutable Third_party::SDL_mixer_ext::Sound m_core;
};

} // namespace Tavlin::Component
