#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/Music_stream.hpp>

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace Tavlin::Third_party
{

// The engine's sound output: opens the audio device (a silent one when the
// machine has none), plays sound effects on 16 tracked channels with volume
// and panning, and drives any number of music tracks at once (volume,
// endless play, fades, pause, resume, position). Volumes and panning are fractions from 0 to 1; durations and
// positions are seconds.
class SDL_mixer_ext
{
public:
  // A music track and the package member it streams from. The member is
  // declared first so that it outlives the stream even when a holder lets
  // the music go without delete_music.
  struct Music
  {
    Packaged_asset asset;
    std::unique_ptr<Music_stream> stream;
  };
  // A sound effect, decoded whole.
  using Sound = Mix_Chunk*;

  static constexpr int effect_channels = Music_stream::first_channel;

  SDL_mixer_ext();
  ~SDL_mixer_ext();
  SDL_mixer_ext(const SDL_mixer_ext&) = delete;
  SDL_mixer_ext& operator=(const SDL_mixer_ext&) = delete;

  // Package members; a missing or undecodable one ends the program.
  static Music load_music(const std::string& name);
  static Sound load_sound(const std::string& name);
  static void delete_music(Music& music);
  static void delete_sound(Sound sound);
  // Whether an effect channel plays the sound now.
  static bool is_playing(Sound sound);

  // The music operations take the index of the track in its music, which
  // they do not need: every track has a channel of its own.
  void set_music_channels(int count);
  // Plays from the start, looping forever.
  void start_music(const Music& music, int track, double volume);
  void stop_music(const Music& music, int track);
  // Fades out and stops, or plays looping forever fading in, from position
  // unless it is 0.
  void fade(const Music& music, int track, double duration, bool fade_in, double position);
  void set_volume(const Music& music, int track, double volume);
  void pause_music(const Music& music, int track);
  void resume_music(const Music& music, int track);
  double position(const Music& music);

  // Plays the effect once on the first free channel; when all are busy the
  // effect is not played.
  void play_sound(Sound sound, double volume, double panning);
  // Takes the first free channel, as play_sound does; -1 when all are busy.
  int reserve_channel();

private:
  // On the audio thread; music channels report too.
  static void channel_finished(int channel);

  static std::array<std::atomic<bool>, effect_channels> m_available_channels;
};

} // namespace Tavlin::Third_party
