#include "support/feet.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Bodies.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace Tavlin::Test
{

namespace
{

using Image = Component::Image;

// The share of a picture's height, from its bottom, whose drawn columns make
// the width of its foot.
constexpr double foot_rows = 0.1;

// The picture of a thing that can stand in the way, and where it stands: a
// character's body, else the object's picture.
std::shared_ptr<Image> picture_of(const Content& content, const std::string& thing)
{
  for (const std::string& entity : {thing + "_body", thing})
  {
    auto image = Component::cast<Image>(content.request<Component::Base>(entity, "image"));
    if (image && content.request<Component::Position>(entity, "position"))
      return image;
  }
  return nullptr;
}

std::optional<Box> floor_of(const Content& content)
{
  auto ground = content.request<Component::Ground_map>("background", "ground_map");
  if (!ground || ground->graph().vertices_size() == 0)
    return std::nullopt;
  Box floor{1e9, 1e9, -1e9, -1e9};
  const auto& graph = ground->graph();
  for (std::size_t i = 0; i < graph.vertices_size(); ++i)
  {
    const Point p = graph[Component::Ground_map::Vertex_handle(i)].point;
    floor = Box{std::min(floor.xmin, p.x()), std::min(floor.ymin, p.y()), std::max(floor.xmax, p.x()),
                std::max(floor.ymax, p.y())};
  }
  return floor;
}

bool inside(const Point& p, const Box& b)
{
  return p.x() > b.xmin && p.x() < b.xmax && p.y() > b.ymin && p.y() < b.ymax;
}

// The floor a body standing there covers: half a body on each side of its
// feet, as deep as a thing's footprint of that width (a character's picture
// has no shape of its own to measure: its whole cell is drawn).
Box body_footprint(const Point& feet, double half)
{
  const double depth = std::clamp(2 * half / 3, 20.0, 100.0);
  return Box{feet.x() - half, feet.y() - depth, feet.x() + half, feet.y()};
}

bool overlap(const Box& a, const Box& b)
{
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// Where a picture's top left corner is drawn in the room.
Point corner_of(const Content& content, const std::string& thing, const Image& image)
{
  const std::string entity = content.request<Component::Base>(thing + "_body", "image") ? thing + "_body" : thing;
  const Point p = content.value<Component::Position>(entity, "position");
  return Point(p.x() - image.origin().x() * image.scale(), p.y() - image.origin().y() * image.scale());
}

// A thing's picture where it is drawn: with figures only, a character's is
// the middle half of its cell, where its figure stands.
struct Drawn_picture
{
  const Image& image;
  int first = 0;
  int end = image.width();

  Drawn_picture(const Content& content, const std::string& thing, const Image& picture, bool figures)
    : image(picture)
  {
    if (figures && content.request<Component::Base>(thing + "_body", "image"))
    {
      first = image.width() / 4;
      end = image.width() - first;
    }
  }
  bool at(int x, int y) const { return x >= first && x < end && image.is_target_inside(x, y); }
};

// How much of the walker's drawn picture the thing's, drawn in front of it,
// covers, looked at every few pixels: {covered, drawn}. With figures only,
// each character is its figure.
std::pair<int, int> covered_share(const Content& content, const std::string& thing, const std::string& walker,
                                  bool figures)
{
  auto front = picture_of(content, thing);
  auto body = picture_of(content, walker);
  if (!front || !body || front->z() <= body->z() || !front->on() || front->alpha() == 0)
    return {0, 0};
  const Point at = corner_of(content, thing, *front);
  const Point from = corner_of(content, walker, *body);
  // Pictures apart cover nothing of each other: the walkthroughs ask this
  // of every thing in every frame.
  if (!overlap(Box{at.x(), at.y(), at.x() + front->width() * front->scale(), at.y() + front->height() * front->scale()},
               Box{from.x(), from.y(), from.x() + body->width() * body->scale(),
                   from.y() + body->height() * body->scale()}))
    return {0, 0};
  const Drawn_picture behind(content, walker, *body, figures);
  const Drawn_picture in_front(content, thing, *front, figures);
  int drawn = 0;
  int covered = 0;
  for (int y = 0; y < body->height(); y += 4)
    for (int x = 0; x < body->width(); x += 4)
    {
      if (!behind.at(x, y))
        continue;
      ++drawn;
      const double rx = from.x() + x * body->scale();
      const double ry = from.y() + y * body->scale();
      covered += in_front.at(int((rx - at.x()) / front->scale()), int((ry - at.y()) / front->scale()));
    }
  return {covered, drawn};
}

// Whether the thing's picture, drawn in front, covers a quarter of the
// walker's drawn body.
bool hides(const Content& content, const std::string& thing, const std::string& walker)
{
  const auto [covered, drawn] = covered_share(content, thing, walker, false);
  return 4 * covered > drawn;
}

// Half a walker's body, in room pixels: a quarter of its picture's width as
// drawn, the picture holding the figure with room for its arms on each side.
double half_a_body(const Content& content, const std::string& walker)
{
  auto image = picture_of(content, walker);
  return image ? image->width() * image->scale() / 4 : 0;
}

// The floor a walker's feet must keep out of: the thing's footprint widened
// by half the walker's body on each side and in front, as ground maps leave
// out what stands on the floor, so that no part of the walker's body stands
// in the thing or in front of its base.
Box kept_clear(const Box& footprint, double half)
{
  return Box{footprint.xmin - half, footprint.ymin, footprint.xmax + half, footprint.ymax + half};
}

// The first and the last drawn columns of a picture's lowest rows, in its
// shown rectangle: the width of its foot; first past last where those rows
// are clear.
std::pair<int, int> scan_foot_columns(const Image& image)
{
  const int width = image.width();
  const int height = image.height();
  const int rows = std::max(3, int(std::ceil(height * foot_rows)));
  // Each row is looked at from both ends only as far as the widest drawn
  // columns found so far.
  int first = width;
  int last = -1;
  for (int y = std::max(0, height - rows); y < height; ++y)
  {
    int x = 0;
    while (x < first && !image.is_target_inside(x, y))
      ++x;
    if (x == width)
      continue;
    first = std::min(first, x);
    x = width - 1;
    while (x > last && !image.is_target_inside(x, y))
      --x;
    last = std::max(last, x);
  }
  return {first, last};
}

// The same, worked out once for each picture and shown rectangle: the
// walkthroughs ask it of every thing in every frame, and a picture's pixels
// never change (its mask, once loaded, stays). An entry whose picture has
// gone is worked out again, should another take its place.
std::pair<int, int> foot_columns(const Image& image)
{
  struct Seen
  {
    std::weak_ptr<Image::Core::element_type> core;
    std::pair<int, int> columns;
  };
  using Key = std::tuple<const void*, bool, int, int, int, int>;
  static std::map<Key, Seen> seen_feet;
  const Image::Core& core = image.core();
  const Key key{core.get(), core && !core->mask.empty(), image.xmin(), image.ymin(), image.width(), image.height()};
  auto found = seen_feet.find(key);
  if (found == seen_feet.end() || found->second.core.lock() != core)
    found = seen_feet.insert_or_assign(key, Seen{core, scan_foot_columns(image)}).first;
  return found->second.columns;
}

} // namespace

std::string Feet_in_thing::described() const
{
  return walker + "'s feet at (" + std::to_string(int(feet.x())) + ", " + std::to_string(int(feet.y()))
         + (behind ? ") behind " : ") in ") + thing + " (" + std::to_string(int(footprint.xmin)) + ", "
         + std::to_string(int(footprint.ymin)) + " to " + std::to_string(int(footprint.xmax)) + ", "
         + std::to_string(int(footprint.ymax)) + ")";
}

Box footprint(const Content& content, const std::string& thing)
{
  auto image = picture_of(content, thing);
  if (!image)
    return Box{0, 0, 0, 0};
  const std::string entity = content.request<Component::Base>(thing + "_body", "image") ? thing + "_body" : thing;
  const Point p = content.value<Component::Position>(entity, "position");
  const double s = image->scale();
  const double left = p.x() - image->origin().x() * s;
  const double bottom = p.y() + (image->height() - image->origin().y()) * s;
  const int width = image->width();
  // A character's cells hold its figure in their middle half, clicked
  // there: its picture is hit as a box, whose every pixel counts.
  const auto [first, last] = entity != thing ? std::pair{width / 4, width - width / 4 - 1} : foot_columns(*image);
  if (last < first)
    return Box{0, 0, 0, 0};
  const double xmin = left + first * s;
  const double xmax = left + (last + 1) * s;
  const double depth = std::clamp((xmax - xmin) / 3, 20.0, 100.0);
  return Box{xmin, bottom - depth, xmax, bottom};
}

std::vector<Feet_in_thing> feet_in_things(const Content& content, const std::set<std::string>& walkers)
{
  std::vector<Feet_in_thing> found;
  const auto floor = floor_of(content);
  if (!floor)
    return found;
  // What stands on the floor: every named thing shown there but an exit,
  // which is walked into, and a thing carried in the bag.
  std::vector<std::pair<std::string, Box>> things;
  for (const auto& handle : content.snapshot("name"))
  {
    const std::string& thing = handle->entity();
    if (walkers.contains(thing) || content.request<Component::Base>(thing + "_goto", "right")
        || content.value<Component::Simple<std::string>>(thing, "state", "").starts_with("inventory"))
      continue;
    auto image = picture_of(content, thing);
    if (!image || !image->on() || image->alpha() == 0)
      continue;
    const Box foot = footprint(content, thing);
    const Point base((foot.xmin + foot.xmax) / 2, foot.ymax - 1);
    if (foot.xmax > foot.xmin && base.x() >= floor->xmin && base.x() <= floor->xmax && base.y() >= floor->ymin
        && base.y() <= floor->ymax + 1)
      things.emplace_back(thing, foot);
  }
  for (const std::string& walker : walkers)
  {
    auto position = content.request<Component::Position>(walker, "position");
    auto second = content.request<Component::Boolean>(walker, "uses_2nd_map");
    if (!position || (second && second->value()))
      continue;
    const Point feet = position->value();
    const double half = half_a_body(content, walker);
    for (const auto& [thing, foot] : things)
      if (const Box clear = kept_clear(foot, half); inside(feet, clear))
        found.push_back({walker, thing, feet, clear});
  }
  return found;
}

std::vector<Feet_in_thing> follower_out_of_place(const Content& content)
{
  std::vector<Feet_in_thing> found;
  const std::string follower = content.value<Component::Simple<std::string>>("Follower", "name", "");
  const std::string player = content.value<Component::Simple<std::string>>("Player", "name", "");
  auto position = content.request<Component::Position>(follower, "position");
  auto body = picture_of(content, follower);
  if (follower.empty() || player.empty() || !position || !body || !body->on()
      || content.request<Component::Base>(follower, "path") || content.request<Component::Base>(player, "path"))
    return found;
  const Point feet = position->value();
  const double half = half_a_body(content, follower);
  const Box own = body_footprint(feet, half);
  const Box beside = body_footprint(content.value<Component::Position>(player, "position"), half_a_body(content, player));
  const Box clear{beside.xmin - half, beside.ymin - half, beside.xmax + half, beside.ymax + half};
  if (overlap(own, clear))
    found.push_back({follower, player, feet, clear});
  for (const auto& handle : content.snapshot("name"))
  {
    const std::string& thing = handle->entity();
    if (thing != follower && thing != player && hides(content, thing, follower))
      found.push_back({follower, thing, feet, footprint(content, thing), true});
  }
  return found;
}

std::vector<Feet_in_thing> walkers_drawn_behind(const Content& content, const std::set<std::string>& walkers,
                                                const std::set<std::string>& things)
{
  std::vector<Feet_in_thing> found;
  for (const std::string& walker : walkers)
  {
    auto position = content.request<Component::Position>(walker, "position");
    auto second = content.request<Component::Boolean>(walker, "uses_2nd_map");
    if (!position || (second && second->value()))
      continue;
    for (const std::string& thing : things)
      if (thing != walker && covered_share(content, thing, walker, true).first > 0)
        found.push_back({walker, thing, position->value(), footprint(content, thing), true});
  }
  return found;
}

std::vector<Feet_in_thing> bodies_in_bodies(const Content& content)
{
  std::vector<Feet_in_thing> found;
  System::Room_bodies room;
  const auto bodies = room.all(content);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
    {
      const System::Body& a = bodies[i];
      const System::Body& b = bodies[j];
      // Each figure half as wide as its cell: side by side they touch at
      // the sum of their halves, and one passing behind or in front of the
      // other keeps two thirds of that in depth.
      const double across = (a.width * a.scale + b.width * b.scale) / 4;
      const double deep = across * 2 / 3;
      const double dx = (a.feet.x() - b.feet.x()) / across;
      const double dy = (a.feet.y() - b.feet.y()) / deep;
      if (a.second_ground != b.second_ground || dx * dx + dy * dy >= 1)
        continue;
      found.push_back({a.character, b.character, a.feet,
                       Box{b.feet.x() - across, b.feet.y() - deep, b.feet.x() + across, b.feet.y() + deep}});
    }
  return found;
}

} // namespace Tavlin::Test
