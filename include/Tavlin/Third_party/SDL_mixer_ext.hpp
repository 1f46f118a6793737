#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/Effect_stream.hpp>
#include <Tavlin/Third_party/Music_stream.hpp>
#include <Tavlin/Utils/check.hpp>

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace Tavlin::Third_party
{

// The engine's sound output: opens the audio device (a silent one when the
// machine has none; none when not even that opens, and nothing then plays),
// plays sound effects on 16 tracked channels with volume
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
    std::string name;
    Packaged_asset asset;
    std::unique_ptr<Music_stream> stream;
  };
  // A sound effect, by its package member. A short one (up to
  // short_effect_seconds of Ogg Vorbis) is decoded whole at its first play
  // and kept, as is one of another kind than Ogg Vorbis; a longer one is
  // decoded as it plays, on the audio thread, so that starting it costs the
  // frame only the opening of its member. Letting it go stops it.
  class Sound
  {
  public:
    explicit Sound(std::string name);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const std::string& name() const { return m_name; }
    // Whether it is held decoded.
    bool decoded() const { return m_chunk != nullptr; }

  private:
    friend class SDL_mixer_ext;
    std::string m_name;
    Mix_Chunk* m_chunk = nullptr;
    // Known to be long: each play streams it.
    bool m_streamed = false;
  };
  // Decoding a second of Ogg Vorbis takes a few milliseconds of a frame and
  // holds 172 KiB: up to that, a sound is kept decoded, so that a click or
  // a footstep costs nothing at its next plays; past it, it streams.
  static constexpr double short_effect_seconds = 1.0;

  static constexpr int effect_channels = Music_stream::first_channel;

  SDL_mixer_ext();
  ~SDL_mixer_ext();
  SDL_mixer_ext(const SDL_mixer_ext&) = delete;
  SDL_mixer_ext& operator=(const SDL_mixer_ext&) = delete;

  // Package members; a missing or undecodable one ends the program. A
  // music's headers and the pages of its first seconds are checked as it
  // loads, the rest as it plays.
  static Music load_music(const std::string& name);
  static void delete_music(Music& music);
  // Ends the program when a load of the music would, or its member holds a
  // damaged page anywhere; holds nothing of it after.
  static void check_music(const std::string& name);
  // Ends the program, as a load that met it would, when the music met a
  // damaged page as it played, once for each damage.
  static void check_playing(const Music& music);
  // Ends the program when the first play of the sound would; holds nothing
  // of it after. A long Ogg Vorbis effect is opened, not read: a damaged
  // page later in it ends the play that reaches it.
  static void check_sound(const std::string& name);
  // The effect that an effect channel plays now, or null.
  static const Sound* playing(int channel);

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

  // Plays the effect once on the first free channel, decoding it there; when
  // all are busy the effect is neither decoded nor played. A missing or
  // undecodable member ends the program.
  void play_sound(Sound& sound, double volume, double panning);
  // Takes the first free channel, as play_sound does; -1 when all are busy.
  int reserve_channel();
  // Lets go of the streams of the effects that have ended; a stream that
  // ended at a damaged page ends the program, as a damaged sound does at its
  // play, in the place that played it.
  void release_ended();

private:
  // What an effect channel plays, or last played.
  struct Effect
  {
    const Sound* sound = nullptr;
    std::unique_ptr<Effect_stream> stream;
    // Where the stream was played, for a fault met later.
    Game_place place;
  };

  // The stream of a long sound, or null once a short one is decoded.
  static std::unique_ptr<Effect_stream> prepare(Sound& sound);
  // Ends the program when the effect's stream met damage.
  static void check_ended(const Effect& effect);
  static void release(Effect& effect);
  // On the audio thread; music channels report too.
  static void channel_finished(int channel);
  static void close_audio_at_exit();

  static std::array<std::atomic<bool>, effect_channels> m_available_channels;
  static std::array<Effect, effect_channels> m_effects;
};

} // namespace Tavlin::Third_party
