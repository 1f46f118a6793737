#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <dlfcn.h>

namespace Tavlin::Third_party
{

std::array<std::atomic<bool>, SDL_mixer_ext::effect_channels> SDL_mixer_ext::m_available_channels;
std::array<SDL_mixer_ext::Effect, SDL_mixer_ext::effect_channels> SDL_mixer_ext::m_effects;

namespace
{

// A sound at full volume plays at the mixer's maximum, a music track at half
// of it, so that effects stand out over the music.
constexpr double sound_volume_scale = MIX_MAX_VOLUME;
constexpr double music_volume_scale = MIX_MAX_VOLUME / 2;

int level(double fraction, double scale)
{
  return static_cast<int>(std::clamp(fraction, 0.0, 1.0) * scale);
}

int milliseconds(double seconds)
{
  return static_cast<int>(std::clamp(seconds, 0.0, 2e6) * 1000);
}

bool open_audio()
{
  return Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0;
}

// Without a sound card, ALSA writes lines of its own to the standard error
// stream (eight with Debian's configuration) before SDL gives up on it,
// where the engine says it in one. While one lives, ALSA's error lines are
// dropped; SDL's error text still names the fault.
class Quiet_alsa
{
public:
  Quiet_alsa()
    : m_set_handler(handler_setter())
  {
    if (m_set_handler != nullptr)
      m_set_handler(drop);
  }
  ~Quiet_alsa()
  {
    // Back to ALSA's own handler.
    if (m_set_handler != nullptr)
      m_set_handler(nullptr);
  }
  Quiet_alsa(const Quiet_alsa&) = delete;
  Quiet_alsa& operator=(const Quiet_alsa&) = delete;

private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using Setter = int (*)(Handler);

  static void drop(const char*, int, const char*, int, const char*, ...) {}

  // SDL may load ALSA only when it looks for a device: loading it first
  // gives the same library, whose handler SDL's calls then meet. Where ALSA
  // is not installed, it has nothing to say.
  static Setter handler_setter()
  {
    static void* const library = dlopen("libasound.so.2", RTLD_LAZY);
    return library != nullptr
             ? reinterpret_cast<Setter>(dlsym(library, "snd_lib_error_set_handler"))
             : nullptr;
  }

  Setter m_set_handler;
};

bool open_sound_device()
{
  Quiet_alsa quiet;
  return open_audio();
}

// A machine without a sound card or sound server still plays the game: SDL's
// dummy driver keeps mixing in silence, so that music positions, fades and
// channels go on exactly as with sound, and nothing else needs to know.
bool open_silent_audio()
{
  std::fprintf(stderr, "Tavlin: no sound device (%s); playing without sound\n", Mix_GetError());
  // The driver named by the environment was chosen when the audio subsystem
  // started: start it again on the dummy driver, whatever the environment says.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool opened = open_audio();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return opened;
}

bool is_ogg(Packaged_asset& asset)
{
  char magic[4] = {};
  const bool ogg = asset.read(magic, 4) == 4 && std::string_view(magic, 4) == "OggS";
  asset.seek(0);
  return ogg;
}

Packaged_asset open_sound(const std::string& name)
{
  Packaged_asset asset = Packaged_asset_manager::served().open(name);
  check(asset, "Cannot load sound " + name + Packaged_asset_manager::served().near_member(name));
  return asset;
}

// Decodes the member whole; the mixer decodes an Ogg stream as far as its
// pages are whole, and says nothing of the rest.
Mix_Chunk* decode_sound(const std::string& name, Packaged_asset& asset)
{
  const std::string fault = is_ogg(asset) ? Vorbis_decoder::fault(asset.base()) : std::string();
  check(fault.empty(), "Cannot load sound " + name + ": " + fault);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(asset.base(), 0);
  check(chunk != nullptr, "Cannot load sound " + name + ": " + Mix_GetError());
  return chunk;
}

} // namespace

// The fatal check exits through the static destructors, which free the
// packages' bytes; the audio thread must not be decoding music or effects
// from them then. Registered after the packages exist, this runs before
// they go, and lets go of the effects' streams while their members can be
// closed.
void SDL_mixer_ext::close_audio_at_exit()
{
  while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
    Mix_CloseAudio();
  for (Effect& effect : m_effects)
    effect = Effect();
}

SDL_mixer_ext::SDL_mixer_ext()
{
  const bool opened = open_sound_device() || open_silent_audio();
  check(opened, "Cannot initialized SDL Mixer (" + std::string(Mix_GetError()) + ")");
  Mix_AllocateChannels(effect_channels);
  for (auto& available : m_available_channels)
    available.store(true);
  Mix_ChannelFinished(channel_finished);
  Music_stream::attach_to_mixer();

  static const bool registered = std::atexit(close_audio_at_exit) == 0;
  (void)registered;
}

SDL_mixer_ext::~SDL_mixer_ext()
{
  const No_unwind closing;
  Music_stream::detach_from_mixer();
  // The device stays open while another output holds it (the check's, under
  // its trial start's): the streams stop before they go.
  for (int channel = 0; channel < effect_channels; ++channel)
    if (m_effects[std::size_t(channel)].stream != nullptr)
      Mix_HaltChannel(channel);
  for (Effect& effect : m_effects)
    effect = Effect();
  Mix_CloseAudio();
}

SDL_mixer_ext::Music SDL_mixer_ext::load_music(const std::string& name)
{
  Music music{Packaged_asset_manager::served().open(name), nullptr};
  check(music.asset, "Cannot load music " + name + Packaged_asset_manager::served().near_member(name));
  // The member is there: a fault of its bytes is told with its package.
  const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), name);
  std::string fault;
  music.stream = Music_stream::open(music.asset.base(), fault);
  check(music.stream != nullptr, "Cannot load music " + name + ": " + fault);
  return music;
}

void SDL_mixer_ext::delete_music(Music& music)
{
  music.stream.reset();
  music.asset.close();
}

SDL_mixer_ext::Sound::Sound(std::string name)
  : m_name(std::move(name))
{
}

SDL_mixer_ext::Sound::~Sound()
{
  // Halting waits for the mix in progress, so that the audio thread is done
  // with the chunk or the stream.
  for (std::size_t channel = 0; channel < m_effects.size(); ++channel)
    if (m_effects[channel].sound == this)
    {
      Mix_HaltChannel(int(channel));
      m_effects[channel] = Effect();
    }
  if (m_chunk != nullptr)
    Mix_FreeChunk(m_chunk);
}

void SDL_mixer_ext::check_sound(const std::string& name)
{
  Packaged_asset asset = open_sound(name);
  const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), name);
  std::string fault;
  if (is_ogg(asset) && Vorbis_decoder::open(asset.base(), true, fault) != nullptr)
    return;
  // Not Ogg Vorbis: decoded whole as a play decodes it.
  asset.seek(0);
  Mix_FreeChunk(decode_sound(name, asset));
}

const SDL_mixer_ext::Sound* SDL_mixer_ext::playing(int channel)
{
  if (channel < 0 || channel >= effect_channels || Mix_Playing(channel) == 0)
    return nullptr;
  return m_effects[std::size_t(channel)].sound;
}

std::unique_ptr<Effect_stream> SDL_mixer_ext::prepare(Sound& sound)
{
  Packaged_asset asset = open_sound(sound.m_name);
  const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), sound.m_name);
  if (is_ogg(asset))
  {
    std::string fault;
    auto decoder = Vorbis_decoder::open(asset.base(), false, fault);
    check(decoder != nullptr || fault == Vorbis_decoder::not_vorbis, "Cannot load sound " + sound.m_name + ": " + fault);
    if (decoder != nullptr && decoder->length() > short_effect_seconds)
    {
      sound.m_streamed = true;
      return std::make_unique<Effect_stream>(std::move(asset), std::move(decoder));
    }
    asset.seek(0);
  }
  sound.m_chunk = decode_sound(sound.m_name, asset);
  return nullptr;
}

void SDL_mixer_ext::check_ended(const Effect& effect)
{
  if (effect.stream == nullptr || !effect.stream->damaged())
    return;
  const Fixed_place played(effect.place);
  const std::string& name = effect.sound->name();
  const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), name);
  const std::string fault = Vorbis_decoder::fault(effect.stream->source());
  check(false, "Cannot load sound " + name + ": " + (fault.empty() ? "it cannot be decoded" : fault));
}

void SDL_mixer_ext::release_ended()
{
  for (std::size_t channel = 0; channel < m_effects.size(); ++channel)
    if (m_effects[channel].stream != nullptr && m_available_channels[channel].load())
    {
      check_ended(m_effects[channel]);
      m_effects[channel].stream.reset();
    }
}

void SDL_mixer_ext::set_music_channels(int) {}

void SDL_mixer_ext::start_music(const Music& music, int, double volume)
{
  music.stream->set_volume(level(volume, music_volume_scale));
  music.stream->play(0.0, 0);
}

void SDL_mixer_ext::stop_music(const Music& music, int)
{
  music.stream->fade_out(0);
}

void SDL_mixer_ext::fade(const Music& music, int, double duration, bool fade_in, double position)
{
  if (fade_in)
    music.stream->play(position, milliseconds(duration));
  else
    music.stream->fade_out(milliseconds(duration));
}

void SDL_mixer_ext::set_volume(const Music& music, int, double volume)
{
  music.stream->set_volume(level(volume, music_volume_scale));
}

void SDL_mixer_ext::pause_music(const Music& music, int)
{
  music.stream->pause();
}

void SDL_mixer_ext::resume_music(const Music& music, int)
{
  music.stream->resume();
}

double SDL_mixer_ext::position(const Music& music)
{
  return music.stream->position();
}

void SDL_mixer_ext::play_sound(Sound& sound, double volume, double panning)
{
  const int channel = reserve_channel();
  if (channel < 0)
    return;
  Effect& effect = m_effects[std::size_t(channel)];
  auto& available = m_available_channels[std::size_t(channel)];
  std::unique_ptr<Effect_stream> stream;
  try
  {
    // The channel is free: the mixer no longer decodes the stream that
    // ended there.
    check_ended(effect);
    effect = Effect();
    if (sound.m_streamed)
    {
      Packaged_asset asset = open_sound(sound.m_name);
      const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), sound.m_name);
      std::string fault;
      stream = Effect_stream::open(std::move(asset), fault);
      check(stream != nullptr, "Cannot load sound " + sound.m_name + ": " + fault);
    }
    else if (sound.m_chunk == nullptr)
      stream = prepare(sound);
  }
  catch (...)
  {
    available.store(true);
    throw;
  }
  // Panning is an effect that the mixer drops when a channel ends: set it on
  // the idle channel, after the decoding, then play.
  panning = std::clamp(panning, 0.0, 1.0);
  Mix_Volume(channel, level(volume, sound_volume_scale));
  const bool attached = stream == nullptr || stream->attach(channel);
  Mix_SetPanning(channel, static_cast<Uint8>(panning * 255), static_cast<Uint8>((1 - panning) * 255));
  const bool played = attached
                      && (stream != nullptr ? Mix_PlayChannelTimed(channel, Vorbis_decoder::silence(), -1, -1)
                                            : Mix_PlayChannelTimed(channel, sound.m_chunk, 0, -1))
                           >= 0;
  if (!played)
  {
    Mix_UnregisterAllEffects(channel);
    available.store(true);
    return;
  }
  effect.sound = &sound;
  if (stream != nullptr)
    effect.place = current_place();
  effect.stream = std::move(stream);
}

int SDL_mixer_ext::reserve_channel()
{
  for (std::size_t channel = 0; channel < m_available_channels.size(); ++channel)
    if (m_available_channels[channel].load())
    {
      m_available_channels[channel].store(false);
      return static_cast<int>(channel);
    }
  return -1;
}

void SDL_mixer_ext::channel_finished(int channel)
{
  if (channel >= 0 && channel < effect_channels)
    m_available_channels[static_cast<std::size_t>(channel)].store(true);
}

} // namespace Tavlin::Third_party
