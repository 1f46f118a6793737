/*
 * Moves what runs with the picture and not in the ticks of the animation frames: fades, camera
 * shake and zoom, interface animations, smooth moves and changes of scale. run_gui_frame brings
 * the running effects to the current time, computing their state from start and end and not step
 * by step, so a late frame does not slow them. Finished animations and camera moves are gathered
 * in m_finished and removed after the walks. update_camera_target starts a glide that the later
 * frames carry on.
 */
#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Requests.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Tavlin::System
{

namespace
{

// The player may roam between these screen x without the camera following.
constexpr double dead_zone_left = 480;
constexpr double dead_zone_right = 1440;

// How far an effect from start to end has come at t; an effect whose end is
// not after its start is over as soon as it is seen (the plain formula would
// give not-a-number for it).
double progress(double start, double end, double t)
{
  // Infinity is above 1, the mark by which the callers take an effect as over.
  if (!(end > start))
    return std::numeric_limits<double>::infinity();
  return (t - start) / (end - start);
}

Point mix(const Point& from, const Point& to, double u)
{
  return {(1 - u) * from.x() + u * to.x(), (1 - u) * from.y() + u * to.y()};
}

} // namespace

void Animation::run_gui_frame()
{
  const double t = now();
  if (auto request = m_content.request<Request::Fade>(Request::camera, Request::fade))
  {
    const auto& [start, end, fade_in] = request->value();
    if (!fade(start, end, fade_in))
    {
      remove(Request::camera, Request::fade);
      // request still holds the value after the removal, so fade_in can be read here. After a fade
      // out the black picture stays on, and the scene stays dark.
      if (fade_in)
        m_content.get<Component::Image>("Blackscreen", "image")->on() = false;
    }
  }
  shake(t);
  change_zoom(t);

  update_gui_animations(m_finished);
  move_60fps(t, m_finished);
  remove_finished(m_finished);
  m_finished.clear();
  rescale_60fps(t);
}

bool Animation::fade(double start, double end, bool fade_in)
{
  const double c = now();
  double d;
  if (!(end > start))
    d = fade_in ? 0 : 1;
  else
    d = fade_in ? (end - c) / (end - start) : (c - start) / (end - start);
  // The cut to 0 and 1 must come before the conversion, as a number beyond the byte's range has no
  // defined result there. With start 10, end 12 and c 11.5, a fade in has d 0.25 and alpha 63, a
  // fade out 0.75 and 191.
  const double a = d > 1 ? 1 : std::max(0.0, d);
  auto overlay = m_content.get<Component::Image>("Blackscreen", "image");
  overlay->on() = true;
  overlay->set_alpha(static_cast<std::uint8_t>(a * 255));
  return end > start && end > c;
}

void Animation::shake(double t)
{
  auto request = m_content.request<Request::Shake>(Request::camera, Request::shake);
  if (!request)
    return;
  const auto& [start, end, intensity, base_x] = request->value();
  // The amplitude falls to nothing at the end and stays there: the shake may
  // outlive its end while the action that removes it waits.
  const double amplitude = end > start ? intensity * std::max(0.0, end - t) / (end - start) : 0;
  // Measured from base_x and not from where the camera is, so the swings do not add up. With
  // intensity 20 from 0 to 2, the amplitude at 1 is 10.
  const double x = base_x + amplitude * std::sin((t - start) / 0.02);
  // Sideways only: a view placed lower in the room (camera: [x, y], a zoom)
  // stays at its height.
  auto camera = m_content.get<Component::Position>(CAMERA_POSITION);
  camera->set(Point(x, camera->value().y()));
}

void Animation::change_zoom(double t)
{
  auto request = m_content.request<Request::Change_zoom>(Request::camera, Request::change_zoom);
  if (!request)
    return;
  const auto& [from, to, start, end] = request->value();
  const double u = progress(start, end, t);
  // The square makes the zoom start slowly: halfway from 1 to 2, w is 0.25 and the zoom 1.25.
  const double w = u * u;
  double zoom = to;
  if (w > 1)
    remove(Request::camera, Request::change_zoom);
  else
    zoom = (1 - w) * from + w * to;
  m_content.get<Component::Simple<double>>(CAMERA_ZOOM)->set(zoom);
}

void Animation::update_gui_animations(std::vector<Content::Handle>& finished)
{
  const double world = now();
  const double interface = time_of(Timeline::interface);
  m_content.snapshot("animation", m_animating);
  for (const Content::Handle& component : m_animating)
  {
    auto animation = Component::cast<Component::GUI_animation>(component);
    // The world's clock stands still under a menu, so there only animations on the interface's
    // timeline go on.
    if (animation && !animation->update(animation->timeline() == Timeline::world ? world : interface))
      finished.push_back(component);
  }
  m_animating.clear();
}

void Animation::move_60fps(double t, std::vector<Content::Handle>& finished)
{
  for (const Content::Handle& component : snapshot(Request::move_60fps))
  {
    auto request = Component::cast<Request::Move_60fps>(component);
    if (!request)
      continue;
    const auto& [from, to, start, end] = request->value();
    const double u = progress(start, end, t);
    Point p = to;
    if (u > 1)
    {
      // Only the camera's request ends here; that of another entity stays and sets the position to
      // its end again in each frame.
      if (component->entity() == Request::camera)
        finished.push_back(component);
    }
    else
      p = mix(from, to, u);
    m_content.get<Component::Position>(component->entity(), "position")->set(p);
  }
}

void Animation::remove_finished(const std::vector<Content::Handle>& finished)
{
  for (const Content::Handle& component : finished)
  {
    auto animation = Component::cast<Component::GUI_animation>(component);
    if (animation && animation->remove_after())
    {
      const Component::Id& object = animation->object_id();
      remove(object.entity(), object.component());
      // A picture takes its position with it. object refers into the animation, which the pointer
      // above keeps alive through the removals.
      if (object.component() == "image")
        remove(object.entity(), "position");
    }
    remove(component);
  }
}

void Animation::rescale_60fps(double t)
{
  for (const Content::Handle& component : snapshot(Request::rescale_60fps))
  {
    auto request = Component::cast<Request::Rescale_60fps>(component);
    if (!request)
      continue;
    const auto& [from, to, start, end] = request->value();
    const double u = progress(start, end, t);
    const double scale = u > 1 ? to : u * to + (1 - u) * from;
    m_content.get<Component::Image>(component->entity(), "image")->set_scale(scale);
  }
}

void Animation::update_camera_target()
{
  auto background = m_content.request<Component::Image>("background", "image");
  if (!background)
    return;
  const int p = player_body()->value().X();
  auto camera = m_content.get<Component::Position>(CAMERA_POSITION);
  const Point view = camera->value();

  // The view moves until the player stands at the opposite edge of the zone, unless the room ends
  // before: with the view at 1000 and p at 1450, left of 1480, the target is 10, which puts the
  // player at 1440 on the screen.
  double target;
  if (p < view.x() + dead_zone_left)
    target = std::max(0.0, p - dead_zone_right);
  else if (p > view.x() + dead_zone_right)
    // A room narrower than the screen has no room right of 0 to scroll to.
    target = std::max(0.0, std::min(p - dead_zone_left, background->width() - screen_width));
  else
    return;

  // A running glide is never redirected.
  if (m_content.request<Component::GUI_animation>(Request::camera, "animation"))
    return;
  // At the end of a room the target can be where the view already is, and a glide would go
  // nowhere.
  if (view.X() == target)
    return;
  const double t = now();
  m_content.set<Component::GUI_position_animation>(Request::camera, "animation", t, t + 1.0, camera,
                                                   Point(target, view.y()), false, Timeline::world,
                                                   Component::Easing::from_rest);
}

} // namespace Tavlin::System
