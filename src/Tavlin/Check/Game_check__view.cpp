// The game check's reading of where the player stands and what the screen
// shows: warnings of what play copes with. A view point off the walkable
// ground makes the player stop at the nearest ground, which may be far from
// the object; a camera is not kept inside its room, so a view that reaches
// past the room's picture shows black there.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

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
using Node = Third_party::Yaml::Node;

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

void Game_check::record_drawn_boxes(const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  if (!node.has("coordinates") || !node["coordinates"].is_list() || node["coordinates"].size() < 2
      || !node.has("states") || !node["states"].is_list())
    return;
  const Node& coordinates = node["coordinates"];
  const auto x = coordinates[0].checked_floating();
  const auto y = coordinates[1].checked_floating();
  // A position that the reader refuses is a mistake of its own.
  if (!x || !y || *x < 0 || *y < 0)
    return;
  Drawn_box drawn{id, {}, coordinates.fatal_place()};
  const Node& states = node["states"];
  for (std::size_t i = 0; i < states.size(); ++i)
  {
    const Node& state = states[i];
    if (!state.is_mapping()
        || (state.has("id") && state["id"].is_scalar() && startswith(state["id"].string(), "inventory")))
      continue;
    double width = 0;
    double height = 0;
    for (const auto& [key, folder] : {std::pair{"skin", "objects"}, std::pair{"mask", "masks"}})
      if (state.has(key) && state[key].is_scalar())
      {
        const std::string member = state[key].string("images", folder, "png");
        if (!Packaged_asset_manager::exists(member))
          continue;
        const auto [w, h, format] = Packaged_asset_manager::image_info(member);
        const auto frames = state.has("frames") ? state["frames"].checked_integer() : std::optional<std::int64_t>(1);
        width = frames && *frames > 0 ? double(w) / double(*frames) : w;
        height = h;
      }
    if (state.has("size") && state["size"].is_list() && state["size"].size() == 2)
    {
      width = state["size"][0].checked_floating().value_or(0);
      height = state["size"][1].checked_floating().value_or(0);
    }
    if (width > 0 && height > 0)
      drawn.boxes.push_back({*x - width / 2, *y - height, width, height});
  }
  if (!drawn.boxes.empty())
    m_boxes_of_room.push_back(std::move(drawn));
}

void Game_check::check_views_of_room()
{
  const auto views = std::exchange(m_views_of_room, {});
  const auto boxes = std::exchange(m_boxes_of_room, {});
  if (const auto background = m_content->request<Component::Image>("background", "image"))
  {
    const int width = background->width();
    const int height = background->height();
    m_room_sizes[m_room_read] = {width, height};
    // A picture drawn wholly beside the room's is never seen nor clicked.
    for (const Drawn_box& drawn : boxes)
      if (std::all_of(drawn.boxes.begin(), drawn.boxes.end(), [&](const std::array<double, 4>& box) {
            return box[0] + box[2] <= 0 || box[1] + box[3] <= 0 || box[0] >= width || box[1] >= height;
          }))
      {
        const auto& box = drawn.boxes.front();
        note("coordinates: " + drawn.id + "'s picture, drawn from (" + as_written(box[0]) + ", "
               + as_written(box[1]) + ") to (" + as_written(box[0] + box[2]) + ", " + as_written(box[1] + box[3])
               + "), lies wholly outside the " + std::to_string(width) + " x " + std::to_string(height)
               + " picture of the room " + m_room_read
               + ": it is never seen nor clicked; its coordinates are the bottom middle of its picture",
             drawn.place);
      }
  }
  const auto ground = m_content->request<Component::Ground_map>("background", "ground_map");
  if (!ground)
  {
    // The characters that stand in the room and walk: the player among
    // them cannot walk here.
    std::set<std::string> walkers;
    for (const std::string& walker : m_names["walker"])
      if (m_content->request<Component::Base>(walker, "group"))
        walkers.insert(walker);
    const std::string room_file = "data/rooms/" + m_room_read + ".yaml:1";
    m_rooms_without_ground.emplace_back(m_room_read, walkers, Game_place{room_file + ", room " + m_room_read, room_file});
    return;
  }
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
