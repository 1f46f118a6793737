#include <Tavlin/Component/Music.hpp>

#include <Tavlin/Utils/check.hpp>

#include <algorithm>
#include <limits>

namespace Tavlin::Component
{

Music::Music(const std::string& entity, const std::string& component, Track_loader loader)
  : Base(entity, component)
  , m_loader(std::move(loader))
{
}

Music::Track Music::load_track(const std::string& file_name)
{
  return Track(new Stream(Third_party::SDL_mixer_ext::load_music(file_name)),
               [](Stream* stream) {
                 // A deleter: closing the member may meet a fatal check.
                 const No_unwind deleting;
                 Third_party::SDL_mixer_ext::delete_music(*stream);
                 delete stream;
               });
}

void Music::add_track(const std::string& file_name)
{
  m_tracks.push_back(m_loader(file_name));
  m_mix.push_back(0);
}

void Music::add_source(const std::string& id, const std::vector<double>& mix, double x, double y,
                       double full_radius, double audible_radius)
{
  Source* source = find(id);
  if (!source)
    source = &m_sources.emplace_back(id, Source{}).second;
  if (audible_radius != 0)
  {
    source->position = Point(x, y);
    source->full_radius = full_radius;
    source->audible_radius = audible_radius;
  }
  source->mix = mix;
}

Music::Source* Music::find(const std::string& id)
{
  auto found = std::find_if(m_sources.begin(), m_sources.end(),
                            [&id](const auto& entry) { return entry.first == id; });
  return found == m_sources.end() ? nullptr : &found->second;
}

void Music::init()
{
  double far = std::numeric_limits<double>::infinity();
  adjust_mix(Point(far, far), 0);
}

void Music::enable_source(const std::string& id, double time, double duration)
{
  switch_source(id, time, duration, Source::OFF, Source::FADING_IN, Source::ON);
}

void Music::disable_source(const std::string& id, double time, double duration)
{
  switch_source(id, time, duration, Source::ON, Source::FADING_OUT, Source::OFF);
}

// A fade needs a length, a playing music and a source in the state it
// starts from; anything else switches at once.
void Music::switch_source(const std::string& id, double time, double duration, int from, int fade,
                          int to)
{
  Source* source = find(id);
  if (!source)
    return;
  if (duration != 0 && m_on && source->state == from)
  {
    source->fade_start = time;
    source->fade_duration = duration;
    source->state = fade;
  }
  else
    source->state = to;
}

bool Music::adjust_mix(const Point& listener, double time)
{
  std::fill(m_mix.begin(), m_mix.end(), 0.0);
  bool fading = false;
  Source* chosen = nullptr;
  for (auto& [id, source] : m_sources)
  {
    if (source.state == Source::OFF)
      continue;
    if (source.is_positional())
    {
      // The last one that qualifies wins; a fading-out source qualifies
      // wherever the listener is, so that its fade is heard to the end.
      if (source.state == Source::FADING_OUT
          || distance(source.position, listener) < source.audible_radius)
        chosen = &source;
    }
    else if (source.state == Source::FADING_OUT && time - source.fade_start > source.fade_duration)
      source.state = Source::OFF;
    else
      m_general_sources.push_back(&source);
  }

  double factor = 0;
  if (chosen)
  {
    factor = positional_factor(*chosen, listener, time, fading);
    add_levels(*chosen, factor);
  }
  // A positional source heard fully covers the general ones, whose fades
  // then wait.
  if (factor != 1)
  {
    for (Source* source : m_general_sources)
      add_levels(*source, fade_weight(*source, time, fading) * (1 - factor));
  }
  m_general_sources.clear();
  return fading;
}

double Music::positional_factor(Source& source, const Point& listener, double time, bool& fading)
{
  // A fading or just ended source scales the factor it had when last on.
  double weight = fade_weight(source, time, fading);
  if (source.state != Source::ON)
    return weight * source.factor;
  double d = distance(source.position, listener);
  source.factor = d <= source.full_radius ? 1
                                          : (d - source.audible_radius)
                                              / (source.full_radius - source.audible_radius);
  return source.factor;
}

// Linear over the fade; a fade that is over puts the source in the state it
// led to.
double Music::fade_weight(Source& source, double time, bool& fading)
{
  double elapsed = time - source.fade_start;
  if (source.state == Source::FADING_IN)
  {
    if (elapsed > source.fade_duration)
    {
      source.state = Source::ON;
      return 1;
    }
    fading = true;
    return elapsed / source.fade_duration;
  }
  if (source.state == Source::FADING_OUT)
  {
    fading = true;
    if (elapsed > source.fade_duration)
    {
      source.state = Source::OFF;
      return 0;
    }
    return 1 - elapsed / source.fade_duration;
  }
  return 1;
}

void Music::add_levels(const Source& source, double weight)
{
  // A source listing fewer levels than there are tracks leaves the others
  // alone; extra levels are ignored.
  std::size_t count = std::min(source.mix.size(), m_mix.size());
  for (std::size_t i = 0; i < count; ++i)
    m_mix[i] += weight * source.mix[i];
}

} // namespace Tavlin::Component
