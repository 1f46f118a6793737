#pragma once

#include <Tavlin/Third_party/Vorbis_decoder.hpp>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Tavlin::Third_party
{

// One music track, streamed from Ogg Vorbis bytes: SDL's mixer plays one
// music at a time, so each track plays on a mixer channel of its own (after
// the sound-effect channels) that loops a silent chunk, and an effect on that
// channel replaces the silence with the decoded track at the track's volume.
// The mixer then applies fades, pause and resume to the channel. The volume
// stays out of the channel's own, which the mixer's fades overwrite.
//
// Every operation is handed to the audio thread and carried out after the
// next mix, all pending ones together: tracks started in one go begin on the
// same sample, and the decoder is only ever touched by the audio thread.
class Music_stream
{
public:
  // A decoder over the bytes of source, which must stay open and unchanged
  // until the stream is destroyed; null when their headers or the pages of
  // their first seconds are no Ogg Vorbis stream (a page that fails its
  // checksum, bytes that make no page), and fault then says why. The rest
  // is checked as it plays: see take_damage().
  static std::unique_ptr<Music_stream> open(SDL_RWops* source, std::string& fault);
  // Why Ogg Vorbis bytes are not one whole stream, as open() finds it; empty
  // when they are, and for bytes of another kind. The source is read from
  // its start, and left there.
  static std::string fault(SDL_RWops* source);
  // Stops the track; nothing reads the source afterwards.
  ~Music_stream();
  Music_stream(const Music_stream&) = delete;
  Music_stream& operator=(const Music_stream&) = delete;

  // Plays from position (seconds, wrapped into the track) looping forever,
  // fading in over fade_milliseconds when that is not 0.
  void play(double position, int fade_milliseconds);
  // Fades out and stops; 0 stops at once.
  void fade_out(int milliseconds);
  // Mixer volume, 0 to 128.
  void set_volume(int volume);
  void pause();
  void resume();
  // Seconds into the track of what is being mixed now.
  double position() const { return m_position.load(); }
  // Where the first damaged page that the playing met begins, given once:
  // -1 until it meets one, and once it was taken.
  std::int64_t take_damage() { return m_damaged_at.exchange(-1); }

  // Whether the mixer has an output: without one (none could be opened,
  // not even a silent one), nothing plays and no request is kept.
  static bool output_open();
  // Called when the audio device opens and before it closes: the gate that
  // carries out pending operations runs after every mix.
  static void attach_to_mixer();
  static void detach_from_mixer();
  // Mixer channels that sound effects keep; music channels come after them.
  static constexpr int first_channel = 16;

  // Implementation detail, defined with the code.
  struct Request;

private:
  explicit Music_stream(std::unique_ptr<Vorbis_decoder> decoder);

  enum class Operation
  {
    play,
    fade_out,
    volume,
    pause,
    resume
  };
  void request(const Request& request);
  void carry_out(const Request& request);
  void start(double position, int fade_milliseconds);
  void fade_out_now(int milliseconds);
  static void gate(void* unused, Uint8* stream, int length);
  static void decode(int channel, void* stream, int length, void* self);
  void fill(Uint8* stream, int length);

  std::unique_ptr<Vorbis_decoder> m_decoder;
  int m_channel;
  // Audio thread only, as the decoder.
  int m_volume = SDL_MIX_MAXVOLUME;
  std::atomic<double> m_position{0.0};
  std::atomic<std::int64_t> m_damaged_at{-1};
  // Audio thread only: the damage was met, and handed over.
  bool m_damage_met = false;
};

} // namespace Tavlin::Third_party
