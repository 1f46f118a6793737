#include <Tavlin/Third_party/Vorbis_decoder.hpp>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavlin::Third_party
{

// The pages of the bytes a decoder reads, checked as they come: libogg
// verifies each page's checksum. The decoder itself would take a damaged
// page for the end of the stream, or decode around it, and say nothing.
class Ogg_page_watch
{
public:
  Ogg_page_watch() { ogg_sync_init(&m_sync); }
  ~Ogg_page_watch() { ogg_sync_clear(&m_sync); }
  Ogg_page_watch(const Ogg_page_watch&) = delete;
  Ogg_page_watch& operator=(const Ogg_page_watch&) = delete;

  // The decoder reads on from another place, which may lie inside a page:
  // what comes before the next page is no damage, unless the place is the
  // start of the bytes, where the first page begins.
  void moved_to(Sint64 position)
  {
    ogg_sync_reset(&m_sync);
    m_next = position;
    m_in_step = position == 0;
  }

  // From the decoding's start on: the pages that opening the decoder reads
  // are its own to check.
  void start() { m_on = true; }

  // The bytes read at the place reached; none at the end of the bytes.
  void read(const void* bytes, std::size_t count)
  {
    if (!m_on)
      return;
    if (count == 0)
    {
      // The end: what is left is a page cut short, or no page at all.
      if (m_in_step && m_sync.fill > m_sync.returned)
        damaged(m_next);
      return;
    }
    char* buffer = ogg_sync_buffer(&m_sync, long(count));
    if (buffer == nullptr)
      return;
    std::memcpy(buffer, bytes, count);
    ogg_sync_wrote(&m_sync, long(count));
    ogg_page page;
    for (long step = 0; (step = ogg_sync_pageseek(&m_sync, &page)) != 0;)
    {
      // Bytes skipped where a page should begin: it fails its checksum.
      if (step < 0 && m_in_step)
        damaged(m_next);
      m_in_step = m_in_step || step > 0;
      m_next += step < 0 ? -step : step;
    }
  }

  Sint64 damaged_at() const { return m_damaged_at; }

private:
  void damaged(Sint64 at)
  {
    if (m_damaged_at < 0)
      m_damaged_at = at;
  }

  ogg_sync_state m_sync{};
  bool m_on = false;
  // Where the bytes not yet taken as a page or skipped begin.
  Sint64 m_next = 0;
  // Whether a page was found since the last move, so that the next one
  // must follow it.
  bool m_in_step = true;
  Sint64 m_damaged_at = -1;
};

struct Vorbis_decoder::File
{
  explicit File(SDL_RWops* bytes)
    : source(bytes)
  {
  }
  ~File() { ov_clear(&file); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  SDL_RWops* source;
  Ogg_page_watch watch;
  OggVorbis_File file{};
};

namespace
{

using File = Vorbis_decoder::File;

// Zeros are silence in every signed sample format; the length is a whole
// number of frames for one to six channels.
Uint8 silent_bytes[24 * 512] = {};
Mix_Chunk silent_chunk = {0, silent_bytes, sizeof silent_bytes, MIX_MAX_VOLUME};

size_t read_source(void* destination, size_t size, size_t count, void* datasource)
{
  auto& file = *static_cast<File*>(datasource);
  const size_t got = SDL_RWread(file.source, destination, size, count);
  file.watch.read(destination, got * size);
  return got;
}

int seek_source(void* datasource, ogg_int64_t offset, int whence)
{
  auto& file = *static_cast<File*>(datasource);
  const Sint64 reached = SDL_RWseek(file.source, offset, whence);
  if (reached < 0)
    return -1;
  file.watch.moved_to(reached);
  return 0;
}

long tell_source(void* datasource)
{
  return static_cast<long>(SDL_RWtell(static_cast<File*>(datasource)->source));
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

// The bytes of the sound's first seconds, whose pages a music checks when
// it opens.
constexpr Sint64 first_bytes = 64 * 1024;

// Where the first Ogg page among the first length bytes of source that is
// not whole begins, or -1 when whole pages fill them (a page may go on past
// them, unless they are all the bytes): libogg verifies every page's
// checksum. The decoder itself would take a damaged page for the end of the
// stream, or decode around it, and say nothing. The source keeps its
// position. Its bytes go through a buffer of a page's largest size, never
// all at once.
Sint64 first_broken_page(SDL_RWops* source, Sint64 length)
{
  constexpr Sint64 chunk = 64 << 10;
  const Sint64 kept = SDL_RWtell(source);
  const Sint64 size = SDL_RWsize(source);
  length = std::min(length, size);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  SDL_RWseek(source, 0, RW_SEEK_SET);
  Sint64 whole = 0;
  Sint64 taken = 0;
  ogg_page page;
  long step = 0;
  for (;;)
  {
    step = ogg_sync_pageseek(&sync, &page);
    if (step > 0)
      whole += step;
    // Bytes skipped: no whole page begins there.
    else if (step < 0)
      break;
    else
    {
      // The page goes on past the bytes read so far, if there are more.
      const long wanted = static_cast<long>(std::min(chunk, length - taken));
      char* buffer = wanted > 0 ? ogg_sync_buffer(&sync, wanted) : nullptr;
      const std::size_t read = buffer != nullptr ? SDL_RWread(source, buffer, 1, std::size_t(wanted)) : 0;
      if (read == 0)
        break;
      taken += Sint64(read);
      ogg_sync_wrote(&sync, static_cast<long>(read));
    }
  }
  ogg_sync_clear(&sync);
  SDL_RWseek(source, kept, RW_SEEK_SET);
  if (step < 0 || (length == size && whole != size))
    return whole;
  return -1;
}

// Opens the decoder over the bytes of its source, having read the pages
// asked for; why they are not one whole Ogg Vorbis stream as far as they
// were read, or empty, and the library's code.
std::string open_file(File& file, Vorbis_decoder::Pages pages, int& code)
{
  ov_callbacks callbacks = {read_source, seek_source, nullptr, tell_source};
  // On failure the library has already cleared the file.
  code = ov_open_callbacks(&file, &file.file, nullptr, 0, callbacks);
  if (code != 0)
    return vorbis_fault(code);
  if (pages == Vorbis_decoder::Pages::headers)
    return {};
  const Sint64 broken
    = first_broken_page(file.source, pages == Vorbis_decoder::Pages::all ? SDL_RWsize(file.source) : first_bytes);
  return broken >= 0 ? Vorbis_decoder::damaged_page(broken) : std::string();
}

} // namespace

Vorbis_decoder::Vorbis_decoder(SDL_RWops* source)
  : m_file(std::make_unique<File>(source))
{
}

Vorbis_decoder::~Vorbis_decoder()
{
  if (m_converter != nullptr)
    SDL_FreeAudioStream(m_converter);
}

std::unique_ptr<Vorbis_decoder> Vorbis_decoder::open(SDL_RWops* source, Pages pages, std::string& fault)
{
  if (source == nullptr)
  {
    fault = "no bytes to read";
    return nullptr;
  }
  std::unique_ptr<Vorbis_decoder> decoder(new Vorbis_decoder(source));
  int code = 0;
  fault = open_file(*decoder->m_file, pages, code);
  if (!fault.empty())
    return nullptr;
  decoder->m_length = std::max(0.0, ov_time_total(&decoder->m_file->file, -1));
  return decoder;
}

std::string Vorbis_decoder::fault(SDL_RWops* source)
{
  File file(source);
  int code = 0;
  SDL_RWseek(source, 0, RW_SEEK_SET);
  std::string found = open_file(file, Pages::all, code);
  SDL_RWseek(source, 0, RW_SEEK_SET);
  // An Ogg stream of another codec is for its own decoder to judge.
  return code == OV_ENOTVORBIS ? std::string() : found;
}

std::string Vorbis_decoder::damaged_page(std::int64_t at)
{
  return "its Ogg page at byte " + std::to_string(at) + " is damaged";
}

std::int64_t Vorbis_decoder::damaged_at() const
{
  return m_file->watch.damaged_at();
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

  m_file->watch.start();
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
  if (damaged_at() >= 0)
    return Fill::damaged;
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
