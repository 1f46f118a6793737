#include <Tavlin/System/Sound.hpp>

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Requests.hpp>

#include <algorithm>
#include <optional>
#include <tuple>

namespace Tavlin::System
{

namespace
{
using Seconds = Component::Simple<double>;
using Setting = Component::Simple<int>;

constexpr double stop_fade_seconds = 0.2;
constexpr double centred = 0.5;
} // namespace

Sound::Sound(Content& content)
  : Base(content)
{
}

void Sound::run()
{
  const double volume = music_volume();
  auto music = m_content.request<Component::Music>("Game", "music");
  bool mixed = false;
  if (music)
  {
    mixed = m_content.signal("Music", "adjust_mix");
    run_music_requests(*music, volume);
  }
  run_fade(music.get(), volume);
  const bool volume_changed = receive("Music", "volume_changed");
  if (music && (volume_changed || mixed))
    set_volumes(*music, volume);
  if (music)
  {
    run_pause(*music);
    for (std::size_t i = 0; i < music->tracks(); ++i)
      m_mixer.check_playing(music->core(i));
  }
  m_mixer.release_ended();
  play_code_sound();
  play_effects();
}

double Sound::music_volume() const
{
  const double setting = Config::volume_level(m_content.value<Setting>("Music", "volume"));
  return status()->is(Status::cutscene) ? setting : 0.75 * setting;
}

void Sound::run_music_requests(Component::Music& music, double volume)
{
  const double time = m_content.value<Seconds>(CLOCK_TIME);
  if (receive("Music", "adjust_mix"))
  {
    const Point listener = player_body()->value();
    // Until the sources' fades end, the mix is computed anew every frame.
    if (music.adjust_mix(listener, time))
      emit("Music", "adjust_mix");
  }
  if (receive("Music", "stop"))
  {
    record_position(music);
    for (std::size_t i = 0; i < music.tracks(); ++i)
      m_mixer.fade(music.core(i), int(i), stop_fade_seconds, false, 0);
    music.on() = false;
  }
  // The save written at the start of the next frame, or as the game ends,
  // records where the music is.
  if (signal("Game", "save") || signal("Game", "closed"))
    record_position(music);
  if (receive("Music", "start"))
  {
    m_mixer.set_music_channels(int(music.tracks()));
    for (std::size_t i = 0; i < music.tracks(); ++i)
      m_mixer.start_music(music.core(i), int(i), music.mix(i) * volume);
    music.on() = true;
  }
}

void Sound::run_fade(Component::Music* music, double volume)
{
  auto fade = m_content.request<Request::Fade>(Request::music, Request::fade);
  if (!fade)
    return;
  check(music, "No music to fade");
  const auto [start, end, fade_in] = fade->value();
  double from = 0;
  if (fade_in)
    from = m_content.value<Seconds>(music->entity(), "resume_at", 0.0);
  else
    record_position(*music);
  const double duration = end - m_content.value<Seconds>(CLOCK_TIME);
  m_mixer.set_music_channels(int(music->tracks()));
  for (std::size_t i = 0; i < music->tracks(); ++i)
  {
    m_mixer.set_volume(music->core(i), int(i), music->mix(i) * volume);
    m_mixer.fade(music->core(i), int(i), duration, fade_in, from);
  }
  music->on() = true;
  remove(Request::music, Request::fade);
}

void Sound::run_pause(Component::Music& music)
{
  const bool paused = status()->is(Status::pause);
  if (paused == !music.on())
    return;
  for (std::size_t i = 0; i < music.tracks(); ++i)
    if (paused)
      m_mixer.pause_music(music.core(i), int(i));
    else
      m_mixer.resume_music(music.core(i), int(i));
  music.on() = !paused;
}

void Sound::set_volumes(Component::Music& music, double volume)
{
  for (std::size_t i = 0; i < music.tracks(); ++i)
    m_mixer.set_volume(music.core(i), int(i), music.mix(i) * volume);
}

void Sound::record_position(const Component::Music& music)
{
  // A music without tracks has no position: it counts as its beginning.
  const double position = music.tracks() > 0 ? m_mixer.position(music.core(0)) : 0.0;
  m_content.set<Seconds>(music.entity(), "resume_at", position);
}

void Sound::play(const std::string& entity, double panning)
{
  auto sound = m_content.get<Component::Sound>(entity, "sound");
  // A damaged member is told with the document that uses it. One held
  // decoded already has nothing left to fail at (a footstep, played again
  // and again), so its place is not copied for each play.
  std::optional<Fixed_place> place;
  if (!sound->core().decoded())
    place.emplace(sound->place());
  m_mixer.play_sound(sound->core(), Config::volume_level(m_content.value<Setting>("Sounds", "volume")), panning);
}

// One code-lock sound a frame; a request not taken waits for the next one.
void Sound::play_code_sound()
{
  static constexpr std::pair<const char*, const char*> requests[] = {
    {"play_failure", "_failure"}, {"play_success", "_success"}, {"play_click", "_button"}};
  for (const auto& [request, suffix] : requests)
    if (receive("code", request))
    {
      auto lock = m_content.get<Component::Code>("Game", "code");
      play(lock->entity() + suffix, centred);
      return;
    }
}

void Sound::play_effects()
{
  // Each request is received in turn, in the map's order, so that the
  // store keeps it for the next ask of its sound: footsteps ask again and
  // again.
  Content::Map& requests = components("play_sound");
  while (!requests.empty())
  {
    const std::string& entity = requests.begin()->first.entity();
    play(entity, m_content.value<Seconds>(entity, "panning", centred));
    if (!receive(entity, "play_sound"))
      requests.erase(requests.begin());
  }
}

} // namespace Tavlin::System
