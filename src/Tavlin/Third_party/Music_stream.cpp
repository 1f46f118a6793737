#include <Tavlin/Third_party/Music_stream.hpp>

#include <SDL_mixer.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Tavlin::Third_party
{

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

} // namespace

std::unique_ptr<Music_stream> Music_stream::open(SDL_RWops* source, std::string& fault)
{
  auto decoder = Vorbis_decoder::open(source, Vorbis_decoder::Pages::first, fault);
  if (decoder == nullptr)
    return nullptr;
  return std::unique_ptr<Music_stream>(new Music_stream(std::move(decoder)));
}

std::string Music_stream::fault(SDL_RWops* source)
{
  return Vorbis_decoder::fault(source);
}

Music_stream::Music_stream(std::unique_ptr<Vorbis_decoder> decoder)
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
  if (output_open() && m_channel < Mix_AllocateChannels(-1))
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
  // Without an output no mix carries requests out: none is kept.
  if (!output_open())
    return;
  // Channels are made here, on the main thread: the mixer reallocates its
  // channel table to do so.
  if (m_channel >= Mix_AllocateChannels(-1))
    Mix_AllocateChannels(m_channel + 1);
  std::lock_guard lock(pending_mutex);
  pending.push_back(request);
}

bool Music_stream::output_open()
{
  return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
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

  if (!m_decoder->start(position))
    return;
  m_position = position;

  Mix_RegisterEffect(m_channel, decode, nullptr, this);
  if (fade_milliseconds > 0)
    Mix_FadeInChannel(m_channel, Vorbis_decoder::silence(), -1, fade_milliseconds);
  else
    Mix_PlayChannel(m_channel, Vorbis_decoder::silence(), -1);
}

void Music_stream::decode(int, void* stream, int length, void* self)
{
  static_cast<Music_stream*>(self)->fill(static_cast<Uint8*>(stream), length);
}

void Music_stream::fill(Uint8* stream, int length)
{
  if (m_decoder->fill(stream, length, m_volume, true) == Vorbis_decoder::Fill::damaged && !m_damage_met)
  {
    m_damage_met = true;
    m_damaged_at = m_decoder->damaged_at();
  }
  m_position = m_decoder->position();
}

} // namespace Tavlin::Third_party
