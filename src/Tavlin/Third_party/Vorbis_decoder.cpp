#include <Tavlin/Third_party/Vorbis_decoder.hpp>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavlin::Third_party
{

struct Vorbis_decoder::File
{
  ~File() { ov_clear(&file); }
  OggVorbis_File file{};
};

namespace
{

// Zeros are silence in every signed sample format; the length is a whole
// number of frames for one to six channels.
Uint8 silent_bytes[24 * 512] = {};
Mix_Chunk silent_chunk = {0, silent_bytes, sizeof silent_bytes, MIX_MAX_VOLUME};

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

const char* vorbis_fault(int code)
{
  switch (code)
  {
  case OV_EREAD: return "it cannot be read";
  case OV_ENOTVORBIS: return Vorbis_decoder::not_vorbis;
  case OV_EVERSION: return "its Vorbis version is unknown";
  case OV_EBADHEADER: return "its Vorbis headers are damaged";
  default: return "it cannot be decoded";
  }
}

// Where the first Ogg page of source that is not whole begins, or -1 when
// whole pages fill its bytes: libogg verifies every page's checksum. The
// decoder itself would take a damaged page for the end of the stream, or
// decode around it, and say nothing. The source keeps its position. Its
// bytes go through a buffer of a page's largest size, never all at once.
Sint64 first_broken_page(SDL_RWops* source)
{
  constexpr std::size_t chunk = 64 << 10;
  const Sint64 kept = SDL_RWtell(source);
  const Sint64 size = SDL_RWsize(source);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  SDL_RWseek(source, 0, RW_SEEK_SET);
  Sint64 whole = 0;
  ogg_page page;
  for (;;)
  {
    const long step = ogg_sync_pageseek(&sync, &page);
    if (step > 0)
      whole += step;
    // Bytes skipped: no whole page begins there.
    else if (step < 0)
      break;
    else
    {
      // The page goes on past the bytes read so far, if there are more.
      char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk));
      const std::size_t read = buffer != nullptr ? SDL_RWread(source, buffer, 1, chunk) : 0;
      if (read == 0)
        break;
      ogg_sync_wrote(&sync, static_cast<long>(read));
    }
  }
  ogg_sync_clear(&sync);
  SDL_RWseek(source, kept, RW_SEEK_SET);
  return whole == size ? -1 : whole;
}

// Opens the decoder over the bytes of source; why they are not one whole Ogg
// Vorbis stream, or empty, and the library's code.
std::string open_file(SDL_RWops* source, OggVorbis_File& file, bool whole_pages, int& code)
{
  ov_callbacks callbacks = {read_source, seek_source, nullptr, tell_source};
  // On failure the library has already cleared the file.
  code = ov_open_callbacks(source, &file, nullptr, 0, callbacks);
  if (code != 0)
    return vorbis_fault(code);
  if (const Sint64 broken = whole_pages ? first_broken_page(source) : -1; broken >= 0)
    return "its Ogg page at byte " + std::to_string(broken) + " is damaged";
  return {};
}

} // namespace

Vorbis_decoder::Vorbis_decoder()
  : m_file(std::make_unique<File>())
{
}

Vorbis_decoder::~Vorbis_decoder()
{
  if (m_converter != nullptr)
    SDL_FreeAudioStream(m_converter);
}

std::unique_ptr<Vorbis_decoder> Vorbis_decoder::open(SDL_RWops* source, bool whole_pages, std::string& fault)
{
  if (source == nullptr)
  {
    fault = "no bytes to read";
    return nullptr;
  }
  std::unique_ptr<Vorbis_decoder> decoder(new Vorbis_decoder);
  int code = 0;
  fault = open_file(source, decoder->m_file->file, whole_pages, code);
  if (!fault.empty())
    return nullptr;
  decoder->m_length = std::max(0.0, ov_time_total(&decoder->m_file->file, -1));
  return decoder;
}

std::string Vorbis_decoder::fault(SDL_RWops* source)
{
  File file;
  int code = 0;
  SDL_RWseek(source, 0, RW_SEEK_SET);
  std::string found = open_file(source, file.file, true, code);
  SDL_RWseek(source, 0, RW_SEEK_SET);
  // An Ogg stream of another codec is for its own decoder to judge.
  return code == OV_ENOTVORBIS ? std::string() : found;
}

Mix_Chunk* Vorbis_decoder::silence()
{
  return &silent_chunk;
}

bool Vorbis_decoder::start(double& position)
{
  OggVorbis_File& file = m_file->file;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (m_converter == nullptr || rate != m_device_rate || format != m_device_format || channels != m_device_channels)
  {
    if (m_converter != nullptr)
      SDL_FreeAudioStream(m_converter);
    vorbis_info* info = ov_info(&file, -1);
    m_converter = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(info->channels), info->rate, format, Uint8(channels), rate);
    m_device_rate = rate;
    m_device_format = format;
    m_device_channels = channels;
  }
  if (m_converter == nullptr)
    return false;
  SDL_AudioStreamClear(m_converter);

  position = m_length > 0 && position > 0 ? std::fmod(position, m_length) : 0.0;
  if (position == 0.0 || ov_time_seek(&file, position) != 0)
  {
    ov_raw_seek(&file, 0);
    position = 0.0;
  }
  return true;
}

Vorbis_decoder::Fill Vorbis_decoder::fill(Uint8* stream, int length, int volume, bool looping)
{
  OggVorbis_File& file = m_file->file;
  Fill state = Fill::more;
  bool went_round = false;
  while (state == Fill::more && SDL_AudioStreamAvailable(m_converter) < length)
  {
    char pcm[4096];
    int section = 0;
    const long got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section);
    if (got > 0)
    {
      SDL_AudioStreamPut(m_converter, pcm, int(got));
      went_round = false;
    }
    // A page missing from the sequence: the stream was not checked whole
    // when it opened, and one of its pages fails its checksum.
    else if (got == OV_HOLE)
      state = looping ? Fill::more : Fill::damaged;
    else if (got < 0 && !looping)
      state = Fill::damaged;
    else if (!looping)
    {
      // What the converter holds back is all that is left.
      SDL_AudioStreamFlush(m_converter);
      state = Fill::ended;
    }
    // The end, or a fault: a loop goes round again, but only once without
    // getting anything (an empty sound).
    else if (went_round || ov_raw_seek(&file, 0) != 0)
      break;
    else
      went_round = true;
  }
  m_converted.resize(std::max(m_converted.size(), std::size_t(length)));
  const int got = std::max(0, SDL_AudioStreamGet(m_converter, m_converted.data(), length));
  std::memset(stream, 0, std::size_t(length));
  SDL_MixAudioFormat(stream, m_converted.data(), m_device_format, Uint32(got), volume);
  if (state == Fill::ended && SDL_AudioStreamAvailable(m_converter) > 0)
    return Fill::more;
  return state;
}

double Vorbis_decoder::position() const
{
  const int frame_bytes = m_device_channels * int(SDL_AUDIO_BITSIZE(m_device_format) / 8);
  const double buffered = double(SDL_AudioStreamAvailable(m_converter)) / frame_bytes / m_device_rate;
  const double position = ov_time_tell(&m_file->file) - buffered;
  return position < 0 ? position + m_length : position;
}

} // namespace Tavlin::Third_party
