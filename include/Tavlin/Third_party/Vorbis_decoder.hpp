#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Third_party
{

// Ogg Vorbis bytes decoded as they are played, into the audio device's
// format: what music tracks and long sound effects play from. Each plays on
// a mixer channel that loops silence, and an effect registered on that
// channel overwrites the silence with what fill() decodes; the mixer then
// applies the channel's volume, fades, panning, pause and resume.
class Vorbis_decoder
{
public:
  // Why decoding stopped short of what was asked.
  enum class Fill
  {
    more,
    ended,
    damaged
  };

  // The fault of bytes of another kind.
  static constexpr const char* not_vorbis = "it is no Ogg Vorbis stream";

  // Which pages open() checks before it answers. Every page that the
  // decoding reads once started is checked as it comes: fill() tells a
  // damaged one, and damaged_at() where it begins.
  enum class Pages
  {
    // None: the library reads the headers.
    headers,
    // Those of the sound's first seconds.
    first,
    // Every page, once: a pass over all the bytes.
    all
  };

  // A decoder over the bytes of source, which must stay open and unchanged
  // while it lives; null when they are no Ogg Vorbis stream, or a page that
  // open() read is damaged, and fault then says why.
  static std::unique_ptr<Vorbis_decoder> open(SDL_RWops* source, Pages pages, std::string& fault);
  // Why Ogg Vorbis bytes are not one whole stream, as open() reading all
  // pages finds it; empty when they are, and for bytes of another kind. The
  // source is read from its start, and left there.
  static std::string fault(SDL_RWops* source);
  // How a damaged page is told: "its Ogg page at byte 4096 is damaged".
  static std::string damaged_page(std::int64_t at);
  ~Vorbis_decoder();
  Vorbis_decoder(const Vorbis_decoder&) = delete;
  Vorbis_decoder& operator=(const Vorbis_decoder&) = delete;

  // Seconds of sound.
  double length() const { return m_length; }
  // Readies decoding at position (seconds, wrapped into the sound; 0 is
  // the beginning) for the device as it is now; false when the device's
  // format cannot be made. Gives the position it starts from.
  bool start(double& position);
  // Overwrites length bytes of stream with what comes next, at volume (0 to
  // 128), going round at the end when looping; silence after the end.
  Fill fill(Uint8* stream, int length, int volume, bool looping);
  // Seconds into the sound of the last byte filled.
  double position() const;
  // Where the first damaged page that the decoding met begins; -1 while it
  // met none.
  std::int64_t damaged_at() const;

  // The chunk a streamed channel loops: silence in every sample format.
  static Mix_Chunk* silence();

  // The library's file over the bytes, as the decoding reads them.
  struct File;

private:
  explicit Vorbis_decoder(SDL_RWops* source);
  std::unique_ptr<File> m_file;
  double m_length = 0.0;
  // From the sound's own rate and channels to the device's; made when it
  // starts, since the device may differ from what was asked.
  SDL_AudioStream* m_converter = nullptr;
  int m_device_rate = 0;
  Uint16 m_device_format = 0;
  int m_device_channels = 0;
  // Converted samples on their way to the channel, scaled by the volume.
  std::vector<Uint8> m_converted;
};

} // namespace Tavlin::Third_party
