#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/System/Bodies.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Tavlin
{
class Vector;
namespace Component
{
class Animation;
class Ground_map;
class Path;
} // namespace Component
} // namespace Tavlin

namespace Tavlin::System
{

// Makes the world move between two drawings. Every rendered frame runs the
// interface frame (fades, shakes, zoom changes, interface animations, the
// per-frame moves and rescales); every tick of 1/12 s of game time runs an
// animation frame, which carries out the requests the game logic left in the
// store, walks characters, gives them their poses and advances every playing
// sprite by one tick.
class Animation : public Base
{
public:
  explicit Animation(Content& content);
  void run() override;

  // Advances the loading spinner when a new tick has begun; true when it did.
  bool run_loading();

  // The animations to advance in the current animation frame: filled and
  // emptied by every animation frame, it keeps its storage, so that a steady
  // scene allocates nothing for it.
  static std::vector<std::shared_ptr<Component::Animation>> animations;

private:
  // The world's time, and its tick: everything this system moves but the
  // interface's own animations reads the world's clock.
  std::uint64_t current_tick() const;
  double now() const;

  void run_animation_frame();
  void switch_on_stateful_animations();
  void collect_playing_animations();
  void advance_animations();

  // Interface frame: the interface's animations, the camera's glides and
  // the world's per-frame moves, fades, shakes and zooms.
  void run_gui_frame();
  bool fade(double start, double end, bool fade_in);
  void shake(double t);
  void change_zoom(double t);
  void update_gui_animations(std::vector<Content::Handle>& finished);
  void move_60fps(double t, std::vector<Content::Handle>& finished);
  void remove_finished(const std::vector<Content::Handle>& finished);
  void rescale_60fps(double t);
  void update_camera_target();

  // Walking.
  bool handle_moves();
  void handle_tick_moves(double tick_start);
  void handle_tick_rescales(double tick_start);
  bool compute_movement_from_path(Component::Path& path);
  // A step that would take the walker into another's body, taken another
  // way or not at all: whether the walk goes on.
  bool walk_round(Component::Path& path, const Body& walker, Component::Ground_map* map, double step);
  void set_move_animation(const std::string& character, const Vector& direction);

  // Poses.
  void generate_animation(const std::string& character, const std::string& name);
  void generate_random_idle_animation(const std::string& character, bool looking_right);
  void generate_random_idle_body_animation(const std::string& character, bool looking_right);
  void generate_random_idle_head_animation(const std::string& character, bool looking_right);
  // The character's clickable box follows its head to the side it faces.
  void turn_hit_box(const std::string& character, bool looking_right);
  void generate_random_mouth_animation(const std::string& character);
  void handle_character_lookat(bool new_room);
  void handle_characters_headmove(const std::shared_ptr<Component::Animation>& animation);
  bool looks_right(const std::string& character) const;

  // Starts, stops and state changes.
  void handle_animation_stops();
  void handle_animation_starts();
  void handle_state_changes();

  // Placement and footsteps.
  void place_and_scale_character(const std::string& character);
  void trigger_step_sounds(const Component::Animation& body);

  // The last tick of the world's clock handled by run().
  std::uint64_t m_frame_id = 0;
  // The last tick of the game's clock that turned the loading spinner: the
  // world's clock stands still while a room is read.
  std::uint64_t m_spinner_tick = 0;
  // Requests served in the current animation frame, removed at its end.
  std::vector<Content::Handle> m_to_remove;
  // The interface's animations of this frame, in a vector that keeps its
  // room: a frame of running animations allocates nothing.
  std::vector<Content::Handle> m_animating;
  // The interface's animations and moves that ended in this frame.
  std::vector<Content::Handle> m_finished;
  // Entities whose sprite was started in the current animation frame: they
  // show their current frame for the whole tick.
  std::unordered_set<std::string> m_just_started;
  // Room kept between ticks for the walks: the paths walked, the stops,
  // moves and rescales served, and the plans round bodies in the way.
  std::vector<Content::Handle> m_walks;
  std::vector<Content::Handle> m_moves;
  Room_bodies m_bodies;
  std::vector<Point> m_plan;
};

} // namespace Tavlin::System
