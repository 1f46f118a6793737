#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

// A sound effect, decoded into memory when it is first played: most sounds
// of a room are never played before the player leaves it, and decoding them
// all made starts and room loads wait. The component owns the chunk alone.
class Sound : public Base
{
public:
  // A missing member ends the program here, at load, as a broken one does
  // at the first play, named with the place of the reading that builds the
  // sound (the document that uses it).
  Sound(const std::string& entity, const std::string& component, const std::string& file_name);
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  std::string str_name() const override { return "Sound"; }

  // Decodes the sound on the first call.
  Third_party::SDL_mixer_ext::Sound core() const;

private:
  std::string m_file_name;
  // "data/sounds/bell.yaml:2, sound bell"; empty when none was known.
  Game_place m_place;
  mutable Third_party::SDL_mixer_ext::Sound m_core = nullptr;
};

} // namespace Tavlin::Component
