#pragma once

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <Tavlin/Component/Sound.hpp>

#include <string>

namespace Tavlin::System
{

// Turns the music and sound requests of the frame into the sound output:
// starts, stops, fades, pauses and re-mixes the room's music, records where
// it was, and plays every pending effect. Owns the audio device while it
// lives.
class Sound : public Base
{
public:
  explicit Sound(Content& content);
  void run() override;

private:
  // The factor of the music volume setting: three quarters of it, except
  // in cutscenes.
  double music_volume() const;
  void run_music_requests(Component::Music& music, double volume);
  void run_fade(Component::Music* music, double volume);
  void run_pause(Component::Music& music);
  void play_code_sound();
  void play_effects();
  // Stores where track 0 of the music plays now as <music>:resume_at.
  void record_position(const Component::Music& music);
  void set_volumes(Component::Music& music, double volume);
  void play(const std::string& entity, double panning);

  Third_party::SDL_mixer_ext m_mixer;
};

} // namespace Tavlin::System
