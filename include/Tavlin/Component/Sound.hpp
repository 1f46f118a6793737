#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

// A sound effect, decoded into memory when it is played and let go once it
// has ended: most sounds of a room are never played before the player
// leaves it, and a room of many long sounds would hold them all decoded.
// The component owns the chunk alone.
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

  // Decodes the sound unless it is decoded.
  Third_party::SDL_mixer_ext::Sound core() const;
  // Frees the decoded sound unless a channel plays it; true when none is
  // kept now.
  bool release() const;
  bool decoded() const { return m_core != nullptr; }
  const std::string& file_name() const { return m_file_name; }

private:
  std::string m_file_name;
  // "data/sounds/bell.yaml:2, sound bell"; empty when none was known.
  Game_place m_place;
  mutable Third_party::SDL_mixer_ext::Sound m_core = nullptr;
};

} // namespace Tavlin::Component
