#include <Tavlin/Third_party/Music_stream.hpp>

#include <SDL_mixer.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Tavlin::Third_party
{

struct Music_stream::Decoder
{
  ~Decoder()
  {
    ov_clear(&file);
    if (converter != nullptr)
      SDL_FreeAudioStream(converter);
  }

  OggVorbis_File file{};
  double length = 0.0;
  // From the track's own rate and channels to the device's; made when the
  // track starts, since the device may differ from what was asked.
  SDL_AudioStream* converter = nullptr;
  // Converted samples on their way to the channel, scaled by the volume.
  std::vector<Uint8> converted;
  int device_rate = 0;
  Uint16 device_format = 0;
  int device_channels = 0;
};

struct Music_stream::Request
{
  Music_stream* stream;
  Operation operation;
  double position;
  int value;
};

namespace
{

// What the audio thread carries out after the next mix. The audio thread
// takes this lock inside the mixer's; the main thread never takes the
// mixer's lock while it holds this one. Both live until after the exit
// step that closes the audio device.
std::mutex pending_mutex;
std::vector<Music_stream::Request> pending;

// Music channel slots in use, main thread only.
std::vector<bool> used_slots;

int take_slot()
{
  auto free = std::find(used_slots.begin(), used_slots.end(), false);
  if (free == used_slots.end())
    free = used_slots.insert(used_slots.end(), false);
  *free = true;
  return int(free - used_slots.begin());
}

// Zeros are silence in every signed sample format; the length is a whole
// number of frames for one to six channels.
Uint8 silent_bytes[24 * 512] = {};
Mix_Chunk silence = {0, silent_bytes, sizeof silent_bytes, MIX_MAX_VOLUME};

size_t read_source(void* destination, size_t size, size_t count, void* source)
{
  return SDL_RWread(static_cast<SDL_RWops*>(source), destination, size, count);
}

int seek_source(void* source, ogg_int64_t offset, int whence)
{
  return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, whence) < 0 ? -1 : 0;
}

long tell_source(void* source)
{
  return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(source)));
}

bool audio_open()
{
  return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

const char* vorbis_fault(int code)
{
  switch (code)
  {
  case OV_EREAD: return "it cannot be read";
  case OV_ENOTVORBIS: return "it is no Ogg Vorbis stream";
  case OV_EVERSION: return "its Vorbis version is unknown";
  case OV_EBADHEADER: return "its Vorbis headers are damaged";
  default: return "it cannot be decoded";
  }
}

// Where the first Ogg page of source that is not whole begins, or -1 when
// whole pages fill its bytes: libogg verifies every page's checksum. The
// decoder itself would take a damaged page for the end of the stream, or
// decode around it, and say nothing. The source keeps its position.
Sint64 first_broken_page(SDL_RWops* source)
{
  const Sint64 kept = SDL_RWtell(source);
  const Sint64 size = SDL_RWsize(source);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
  SDL_RWseek(source, 0, RW_SEEK_SET);
  const std::size_t read = buffer != nullptr ? SDL_RWread(source, buffer, 1, std::size_t(size)) : 0;
  ogg_sync_wrote(&sync, static_cast<long>(read));
  Sint64 whole = 0;
  ogg_page page;
  for (long step = 0; (step = ogg_sync_pageseek(&sync, &page)) > 0;)
    whole += step;
  ogg_sync_clear(&sync);
  SDL_RWseek(source, kept, RW_SEEK_SET);
  return whole == size ? -1 : whole;
}

// Opens the decoder over the bytes of source; why they are not one whole Ogg
// Vorbis stream, or empty, and the library's code.
std::string open_decoder(SDL_RWops* source, OggVorbis_File& file, int& code)
{
  ov_callbacks callbacks = {read_source, seek_source, nullptr, tell_source};
  // On failure the library has already cleared the file.
  code = ov_open_callbacks(source, &file, nullptr, 0, callbacks);
  if (code != 0)
    return vorbis_fault(code);
  if (const Sint64 broken = first_broken_page(source); broken >= 0)
    return "its Ogg page at byte " + std::to_string(broken) + " is damaged";
  return {};
}

} // namespace

std::unique_ptr<Music_stream> Music_stream::open(SDL_RWops* source, std::string& fault)
{
  if (source == nullptr)
  {
    fault = "no bytes to read";
    return nullptr;
  }
  auto decoder = std::make_unique<Decoder>();
  int code = 0;
  fault = open_decoder(source, decoder->file, code);
  if (!fault.empty())
    return nullptr;
  decoder->length = std::max(0.0, ov_time_total(&decoder->file, -1));
  return std::unique_ptr<Music_stream>(new Music_stream(std::move(decoder)));
}

std::string Music_stream::fault(SDL_RWops* source)
{
  Decoder decoder;
  int code = 0;
  SDL_RWseek(source, 0, RW_SEEK_SET);
  std::string found = open_decoder(source, decoder.file, code);
  SDL_RWseek(source, 0, RW_SEEK_SET);
  // An Ogg stream of another codec is for its own decoder to judge.
  return code == OV_ENOTVORBIS ? std::string() : found;
}

Music_stream::Music_stream(std::unique_ptr<Decoder> decoder)
  : m_decoder(std::move(decoder))
  , m_channel(first_channel + take_slot())
{
}

Music_stream::~Music_stream()
{
  {
    std::lock_guard lock(pending_mutex);
    std::erase_if(pending, [this](const Request& request) { return request.stream == this; });
  }
  // Halting waits for the mix in progress and removes the decoding effect,
  // so the audio thread is done with the decoder and its source.
  if (audio_open() && m_channel < Mix_AllocateChannels(-1))
    Mix_HaltChannel(m_channel);
  used_slots[static_cast<std::size_t>(m_channel - first_channel)] = false;
}

void Music_stream::play(double position, int fade_milliseconds)
{
  request({this, Operation::play, position, fade_milliseconds});
}

void Music_stream::fade_out(int milliseconds)
{
  request({this, Operation::fade_out, 0.0, milliseconds});
}

void Music_stream::set_volume(int volume)
{
  request({this, Operation::volume, 0.0, volume});
}

void Music_stream::pause()
{
  request({this, Operation::pause, 0.0, 0});
}

void Music_stream::resume()
{
  request({this, Operation::resume, 0.0, 0});
}

void Music_stream::request(const Request& request)
{
  // Channels are made here, on the main thread: the mixer reallocates its
  // channel table to do so.
  if (audio_open() && m_channel >= Mix_AllocateChannels(-1))
    Mix_AllocateChannels(m_channel + 1);
  std::lock_guard lock(pending_mutex);
  pending.push_back(request);
}

void Music_stream::attach_to_mixer()
{
  Mix_SetPostMix(gate, nullptr);
}

void Music_stream::detach_from_mixer()
{
  Mix_SetPostMix(nullptr, nullptr);
}

void Music_stream::gate(void*, Uint8*, int)
{
  std::lock_guard lock(pending_mutex);
  for (const Request& request : pending)
    request.stream->carry_out(request);
  pending.clear();
}

void Music_stream::carry_out(const Request& request)
{
  if (m_channel >= Mix_AllocateChannels(-1))
    return;
  switch (request.operation)
  {
  case Operation::play:
    start(request.position, request.value);
    break;
  case Operation::fade_out:
    fade_out_now(request.value);
    break;
  case Operation::volume:
    m_volume = request.value;
    break;
  case Operation::pause:
    Mix_Pause(m_channel);
    break;
  case Operation::resume:
    Mix_Resume(m_channel);
    break;
  }
}

void Music_stream::fade_out_now(int milliseconds)
{
  // A fade-out that runs goes on.
  if (milliseconds > 0 && Mix_FadingChannel(m_channel) == MIX_FADING_OUT)
    return;
  // A silent track has nothing to fade, and the mixer refuses to fade a
  // channel at level 0 (as at the start of a fade-in), which would play on.
  if (milliseconds <= 0 || m_volume == 0 || Mix_FadeOutChannel(m_channel, milliseconds) == 0)
    Mix_HaltChannel(m_channel);
}

void Music_stream::start(double position, int fade_milliseconds)
{
  // Halting first drops the effect of an earlier play, which the mixer
  // would otherwise remove after the new one is registered.
  Mix_HaltChannel(m_channel);

  Decoder& decoder = *m_decoder;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (decoder.converter == nullptr || rate != decoder.device_rate || format != decoder.device_format
      || channels != decoder.device_channels)
  {
    if (decoder.converter != nullptr)
      SDL_FreeAudioStream(decoder.converter);
    vorbis_info* info = ov_info(&decoder.file, -1);
    decoder.converter = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(info->channels), info->rate, format,
                                           Uint8(channels), rate);
    decoder.device_rate = rate;
    decoder.device_format = format;
    decoder.device_channels = channels;
  }
  if (decoder.converter == nullptr)
    return;
  SDL_AudioStreamClear(decoder.converter);

  position = decoder.length > 0 && position > 0 ? std::fmod(position, decoder.length) : 0.0;
  if (position == 0.0 || ov_time_seek(&decoder.file, position) != 0)
  {
    ov_raw_seek(&decoder.file, 0);
    position = 0.0;
  }
  m_position = position;

  Mix_RegisterEffect(m_channel, decode, nullptr, this);
  if (fade_milliseconds > 0)
    Mix_FadeInChannel(m_channel, &silence, -1, fade_milliseconds);
  else
    Mix_PlayChannel(m_channel, &silence, -1);
}

void Music_stream::decode(int, void* stream, int length, void* self)
{
  static_cast<Music_stream*>(self)->fill(static_cast<Uint8*>(stream), length);
}

void Music_stream::fill(Uint8* stream, int length)
{
  Decoder& decoder = *m_decoder;
  bool went_round = false;
  while (SDL_AudioStreamAvailable(decoder.converter) < length)
  {
    char pcm[4096];
    int section = 0;
    long got = ov_read(&decoder.file, pcm, sizeof pcm, 0, 2, 1, &section);
    if (got > 0)
    {
      SDL_AudioStreamPut(decoder.converter, pcm, int(got));
      went_round = false;
    }
    else if (got == OV_HOLE)
      continue;
    // The end of the track, or a fault in it: music loops, so go round
    // again, but only once without getting anything (an empty track).
    else if (went_round || ov_raw_seek(&decoder.file, 0) != 0)
      break;
    else
      went_round = true;
  }
  decoder.converted.resize(std::max(decoder.converted.size(), std::size_t(length)));
  int got = std::max(0, SDL_AudioStreamGet(decoder.converter, decoder.converted.data(), length));
  std::memset(stream, 0, std::size_t(length));
  SDL_MixAudioFormat(stream, decoder.converted.data(), decoder.device_format, Uint32(got), m_volume);

  int frame_bytes = decoder.device_channels * int(SDL_AUDIO_BITSIZE(decoder.device_format) / 8);
  double buffered = double(SDL_AudioStreamAvailable(decoder.converter)) / frame_bytes / decoder.device_rate;
  double position = ov_time_tell(&decoder.file) - buffered;
  m_position = position < 0 ? position + decoder.length : position;
}

} // namespace Tavlin::Third_party
