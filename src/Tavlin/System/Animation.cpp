#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/clock.hpp>

#include <typeinfo>

namespace Tavlin::System
{

std::vector<std::shared_ptr<Component::Animation>> Animation::animations;

Animation::Animation(Content& content)
  : Base(content)
{
}

double Animation::now() const
{
  return time_of(Timeline::world);
}

std::uint64_t Animation::current_tick() const
{
  return frame_id(now());
}

void Animation::run()
{
  // Nothing moves in the pause, and under a menu only what the interface
  // frame moves: the world's clock stands still meanwhile, and the ticks it
  // counted up to then run once the world goes on.
  if (status()->is(Status::pause))
    return;
  run_gui_frame();
  if (status()->is(Status::in_menu))
    return;
  const std::uint64_t tick = current_tick();
  if (tick == m_frame_id)
  {
    // A room's reading takes none of the world's time: the new room still
    // gets its first animation frame in the frame that loaded it.
    if (signal("Game", "in_new_room"))
      run_animation_frame();
    return;
  }
  // When the game time went back, no frame runs and counting starts again
  // from the new tick.
  for (std::uint64_t i = m_frame_id; i < tick; ++i)
    run_animation_frame();
  m_frame_id = tick;
}

bool Animation::run_loading()
{
  const std::uint64_t tick = frame_id(time_of(Timeline::interface));
  if (tick == m_spinner_tick)
    return false;
  m_spinner_tick = tick;
  m_content.get<Component::Animation>("Loading_spin", "image")->next_frame();
  return true;
}

void Animation::run_animation_frame()
{
  const bool new_room = receive("Game", "in_new_room");
  if (new_room)
  {
    emit("Music", "adjust_mix");
    switch_on_stateful_animations();
  }

  handle_character_lookat(new_room);
  handle_animation_stops();
  const bool moved = handle_moves();
  handle_animation_starts();
  handle_state_changes();

  collect_playing_animations();

  for (Content::Handle& request : m_to_remove)
    m_content.retire(std::move(request));
  m_to_remove.clear();

  if (moved)
    update_camera_target();

  advance_animations();
}

void Animation::switch_on_stateful_animations()
{
  for (const auto& [id, image] : components("image"))
  {
    if (!m_content.request<Component::Simple<std::string>>(id.entity(), "state"))
      continue;
    if (auto animation = Component::cast<Component::Animation>(image))
      animation->on() = true;
  }
}

void Animation::collect_playing_animations()
{
  for (const auto& [id, image] : components("image"))
  {
    // Still pictures, most of a scene, need no cast: a cast that fails
    // costs more than the rest of this walk.
    const Component::Base& component = *image;
    if (typeid(component) == typeid(Component::Image))
      continue;
    auto animation = Component::cast<Component::Animation>(image);
    if (!animation || !animation->on() || !animation->playing())
      continue;
    animations.push_back(animation);
    if (animation->animated())
      handle_characters_headmove(animation);
  }
}

void Animation::advance_animations()
{
  for (const auto& animation : animations)
  {
    if (!m_just_started.empty() && m_just_started.contains(animation->entity()))
      continue;
    // A sequence without loop ends switched off, back on its first frame.
    if (!animation->next_frame())
      animation->on() = false;
  }
  animations.clear();
  m_just_started.clear();
}

} // namespace Tavlin::System
