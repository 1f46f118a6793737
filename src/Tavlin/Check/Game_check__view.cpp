// The game check's reading of where the player stands and what the screen
// shows: warnings of what play copes with. A view point off the walkable
// ground makes the player stop at the nearest ground, which may be far from
// the object; a camera is not kept inside its room, so a view that reaches
// past the room's picture shows black there.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Tavlin
{

namespace
{
// The number a step's argument writes, if it writes one, as play reads it
// (within its range: the reading of the step refuses one beyond).
std::optional<double> camera_number(const std::vector<std::string>& args, std::size_t index)
{
  if (index >= args.size() || !is_number(args[index]))
    return std::nullopt;
  return to_double(args[index]);
}

// "2", "1.25": a zoom as the data write it.
std::string as_written(double value)
{
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.')
    text.pop_back();
  return text;
}
} // namespace

void Game_check::check_views_of_room()
{
  const auto views = std::exchange(m_views_of_room, {});
  if (const auto background = m_content->request<Component::Image>("background", "image"))
    m_room_sizes[m_room_read] = {background->width(), background->height()};
  const auto ground = m_content->request<Component::Ground_map>("background", "ground_map");
  if (!ground)
    return;
  for (const auto& [id, place] : views)
  {
    const auto view = m_content->request<Component::Position>(id, "view");
    if (!view || ground->is_ground_point(view->value()))
      continue;
    const Point point = view->value();
    warn("view: " + id + "'s view point (" + std::to_string(point.X()) + ", " + std::to_string(point.Y())
           + ") is off the walkable ground of the room " + m_room_read
           + ": the player stops at the ground nearest to it to act on " + id
           + "; put it on the ground map's grey",
         place);
  }
}

void Game_check::check_camera_steps()
{
  const void* action = nullptr;
  std::size_t index = 0;
  // The zoom that the action's steps set so far, and the smallest the view
  // may still have: a zoom that glides passes the zooms between the one
  // before it and its own until a wait lets it end.
  double zoom = 1;
  double widest = 1;
  double gliding = 0;
  for (const Seen_step& step : m_steps)
  {
    // A new game and a new room begin at the zoom the action finds: the
    // check takes it for 1, as a new game does.
    if (step.action != action || step.index != index + 1)
      zoom = widest = 1, gliding = 0;
    action = step.action;
    index = step.index;
    if (step.function == "zoom")
    {
      const std::optional<double> factor = camera_number(step.args, 0);
      if (!factor || *factor <= 0)
        continue;
      gliding = camera_number(step.args, 1).value_or(0);
      widest = gliding > 0 ? std::min(zoom, *factor) : *factor;
      zoom = *factor;
    }
    else if (step.function == "wait")
    {
      const std::optional<double> seconds = camera_number(step.args, step.args.size() == 2 ? 1 : 0);
      if (step.args.empty() || (seconds && *seconds >= gliding))
        widest = zoom;
    }
    else if (step.function == "camera")
    {
      const auto room = m_room_sizes.find(step.room);
      const std::optional<double> x = camera_number(step.args, 0);
      const std::optional<double> y = step.args.size() > 1 ? camera_number(step.args, 1) : 0.0;
      if (room == m_room_sizes.end() || !x || !y)
        continue;
      const auto [width, height] = room->second;
      const double shown_width = Third_party::SDL::logical_width / widest;
      const double shown_height = Third_party::SDL::logical_height / widest;
      if (*x >= 0 && *y >= 0 && *x + shown_width <= width && *y + shown_height <= height)
        continue;
      warn("camera: at the zoom " + as_written(widest) + " the view from (" + as_written(*x) + ", " + as_written(*y) + ") shows "
             + std::to_string(std::lround(shown_width)) + " x " + std::to_string(std::lround(shown_height))
             + " pixels of the room " + step.room + ", past the edge of its " + std::to_string(width) + " x "
             + std::to_string(height) + " picture, where the screen shows black; the camera is not kept inside "
               "the room: move it within, or zoom first and wait",
           step.place);
    }
  }
}

} // namespace Tavlin
