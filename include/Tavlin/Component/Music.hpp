#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{

// One piece of music made of tracks that play together in step. Named
// sources, general or placed in the room, each give a level per track; the
// mix of the tracks follows the listener's place and the sources' fades.
class Music : public Base
{
public:
  using Stream = Third_party::SDL_mixer_ext::Music;
  using Track = std::shared_ptr<Stream>;
  // Opens the stream of a package member; tests put a stand-in here.
  using Track_loader = std::function<Track(const std::string& file_name)>;

  struct Source
  {
    enum State : int
    {
      FADING_IN,
      ON,
      FADING_OUT,
      OFF
    };

    // The invalid point for a general source.
    Point position = Point::invalid();
    double full_radius = 0;
    // Beyond it the source is not heard; 0 makes the source general.
    double audible_radius = 0;
    std::vector<double> mix;
    double fade_start = 0;
    double fade_duration = 0;
    // The distance factor last computed while the source was on and chosen.
    double factor = 0;
    int state = ON;

    bool is_positional() const { return audible_radius != 0; }
  };
  // In the order the sources were added, so that ties between positional
  // sources are decided the same way on every run.
  using Sources = std::vector<std::pair<std::string, Source>>;

  Music(const std::string& entity, const std::string& component,
        Track_loader loader = load_track);
  std::string str_name() const override { return "Music"; }

  void add_track(const std::string& file_name);
  // A known id keeps its state, fade and factor; the place and radii change
  // only for a positional source (audible_radius not 0).
  void add_source(const std::string& id, const std::vector<double>& mix, double x, double y,
                  double full_radius, double audible_radius);

  // The first mix, with no positional source near enough to count.
  void init();
  // Recomputes every track's level; answers whether a fade is running, in
  // which case the caller asks again next frame.
  bool adjust_mix(const Point& listener, double time);
  // Unknown ids do nothing.
  void enable_source(const std::string& id, double time, double duration);
  void disable_source(const std::string& id, double time, double duration);

  std::size_t tracks() const { return m_tracks.size(); }
  Stream& core(std::size_t i) const { return *m_tracks[i]; }
  double mix(std::size_t i) const { return m_mix[i]; }
  bool& on() { return m_on; }
  bool on() const { return m_on; }
  const Sources& sources() const { return m_sources; }

  static Track load_track(const std::string& file_name);

private:
  Source* find(const std::string& id);
  void switch_source(const std::string& id, double time, double duration, int from, int fade,
                     int to);
  double positional_factor(Source& source, const Point& listener, double time, bool& fading);
  double fade_weight(Source& source, double time, bool& fading);
  void add_levels(const Source& source, double weight);

  Track_loader m_loader;
  std::vector<Track> m_tracks;
  std::vector<double> m_mix;
  Sources m_sources;
  bool m_on = false;
  // Reused by every adjust_mix, so that a call allocates nothing once it
  // has grown to the number of sources.
  std::vector<Source*> m_general_sources;
};

} // namespace Tavlin::Component
