/*
 * Lets end-to-end tests act on a running game by reading its component store and waiting on the
 * frame harness until the store shows what they want. Player_support pairs each lookup or wait
 * with require(), so a failed step throws under the player's name. The free functions work on a
 * Content alone; tap targets go from placed() through screen_box() and hits() into the grid search
 * of nearest_to_middle(). Lines_said works by itself, called back in each harness frame to record
 * the lines of talk and mark those drawn.
 */
#include "e2e/player_support.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;
using Image = Component::Image;

// Pixels around a tap point that must reach the same picture: the window
// is smaller than the screen, so a tap lands within a window pixel of where
// it was aimed.
constexpr double spare = 3;

// Built by placed() alone, so both pointers are set. Being shared, they keep the components alive
// even if the store drops them during a search.
struct Placed
{
  std::shared_ptr<Image> image;
  std::shared_ptr<Component::Position> position;
};

// The picture's rectangle as drawn, the way the engine hit-tests it.
Box screen_box(const Content& content, const Placed& placed)
{
  // An interface position is already in screen pixels; other positions are in the room and shift
  // with the camera. At x 2500 with the camera at 1000, the picture stands at 1500.
  Point p = placed.position->value();
  if (!placed.position->is_interface())
  {
    const Point camera = content.value<Component::Position>(CAMERA_POSITION);
    p = Point(p.x() - camera.x(), p.y() - camera.y());
  }
  // The edge is rounded and the size floored, each by itself. With x 100, origin 15, width 101 and
  // scale 0.5, left is round(92.5) = 93, and the right edge is 93 + floor(50.5) = 143.
  const double s = placed.image->scale();
  const double left = std::round(p.x() - placed.image->origin().x() * s);
  const double top = std::round(p.y() - placed.image->origin().y() * s);
  return Box{left, top, left + std::floor(placed.image->width() * s),
             top + std::floor(placed.image->height() * s)};
}

bool hits(const Content& content, const Placed& placed, const Point& p)
{
  const Box box = screen_box(content, placed);
  const double x = std::round(p.x());
  const double y = std::round(p.y());
  // The right and bottom edges are outside: a box from 93 to 143 takes pixels 93 to 142, and a tap
  // at 142.6 rounds to 143 and misses. A scale of zero gives an empty box, so the division by the
  // scale below is never reached with it.
  if (x < box.xmin || y < box.ymin || x >= box.xmax || y >= box.ymax)
    return false;
  if (placed.image->collision() != Collision_type::PIXEL_PERFECT)
    return true;
  const double s = placed.image->scale();
  // Goes back from screen pixels to the picture's own: 10 pixels into a picture drawn at scale 0.5
  // is its pixel 20.
  return placed.image->is_target_inside(int((x - box.xmin) / s), int((y - box.ymin) / s));
}

// Gives a value only for a picture that can take a tap. As tap_point() and anything_at() both look
// through it, a picture that is off or unclickable neither receives a tap nor covers another.
std::optional<Placed> placed(const Content& content, const std::string& entity)
{
  auto image = content.request<Image>(entity, "image");
  auto position = content.request<Component::Position>(entity, "position");
  if (!image || !position || !image->on() || image->collision() == Collision_type::UNCLICKABLE)
    return std::nullopt;
  return Placed{image, position};
}

} // namespace

void Player_support::require(bool condition, const std::string& message) const
{
  if (!condition)
    throw std::runtime_error(m_who + ": " + message);
}

// Running out of frames is reported by the result, not thrown; wait_for_control() is what turns it
// into a failure.
bool Player_support::wait_status(Tavlin::Status wanted, int limit)
{
  return m_harness.wait_until([&] { return status() == wanted; }, limit);
}

void Player_support::wait_for_control()
{
  require(wait_status(Tavlin::Status::idle), "the game never gives control back");
}

void Player_support::taken(const std::string& deed)
{
  // The waiting action's absence is the sign that it was taken, so call this after the deed has
  // been chosen. It does not wait for the action to finish; settled() tells that.
  require(m_harness.wait_until([&] { return !content().request<Component::Base>("Character", "triggered_action"); },
                               deed_limit),
          "the game does not take " + deed);
}

Point Player_support::player_at()
{
  // The position belongs to the entity named after the player plus "_body", while settled() looks
  // for the path under the bare name.
  return content().value<Component::Position>(player() + "_body", "position");
}

bool Player_support::carried(const std::string& entity)
{
  // Matches a prefix, so a state such as "inventory_left" counts too. This reads the entity's own
  // state, where carries() searches the inventory's list.
  return content().value<Text>(entity, "state", "").starts_with("inventory");
}

std::vector<std::string> Player_support::near_objects()
{
  auto listed = content().request<Component::Vector>("Interface", "active_objects");
  // Without the component the list is empty, so near() answers false instead of failing.
  return listed ? listed->value() : std::vector<std::string>{};
}

bool Player_support::near(const std::string& object)
{
  const auto listed = near_objects();
  return std::find(listed.begin(), listed.end(), object) != listed.end();
}

void Player_support::come_near(const std::string& object, Player& walker)
{
  if (near(object))
    return;
  auto view = content().request<Component::Position>(object, "view");
  require(view != nullptr, object + " has no view to walk to");
  walker.walk_to(view->value().x(), view->value().y());
  // Nothing is offered near before the player's first step in a room: a
  // save loaded where she already stands takes a step aside and back.
  if (!near(object) && content().signal("Player", "not_moved_yet"))
  {
    walker.walk_to(view->value().x() - 150, view->value().y());
    walker.walk_to(view->value().x(), view->value().y());
  }
  // Allows up to 30 frames for the offer to appear after the walk. The result is dropped because
  // the next line checks again and fails with a message.
  m_harness.wait_until([&] { return near(object); }, 30);
  require(near(object), object + " is not offered near the player");
}

std::size_t Player_support::item_index(const std::string& item)
{
  const auto& items = content().get<Component::Inventory>("Game", "inventory")->data();
  const auto at = std::find(items.begin(), items.end(), item);
  // Must come before the subtraction: past this point the iterator is a real element, so the index
  // is valid and counts from zero.
  require(at != items.end(), item + " is not carried");
  return static_cast<std::size_t>(at - items.begin());
}

std::size_t Player_support::choice_index(const std::string& choice)
{
  const auto& choices = content().value<Component::Vector>("Dialog", "choices");
  // Compares the whole text; of two choices with the same text, the first is taken.
  const auto found = std::find(choices.begin(), choices.end(), choice);
  require(found != choices.end(), "no choice \"" + choice + "\" on offer");
  return static_cast<std::size_t>(found - choices.begin());
}

// Ignores the collision type, unlike tap_point(), so it also finds the middle of a picture that
// cannot be clicked.
std::optional<Point> drawn_middle(const Content& content, const std::string& entity)
{
  auto image = content.request<Component::Image>(entity, "image");
  auto position = content.request<Component::Position>(entity, "position");
  if (!image || !position || !image->on())
    return std::nullopt;
  const Box box = Drawn_place(content, *image, *position).rectangle(*image);
  return Point((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
}

std::optional<std::string> scroll_mark_toward(const Content& content, std::size_t n)
{
  // A choice has two pictures, "_off" and "_on"; either one being on means it shows.
  auto shown = [&](std::size_t i) {
    for (const char* version : {"_off", "_on"})
      if (auto image = content.request<Component::Image>("Dialog_choice_" + std::to_string(i) + version, "image");
          image && image->on())
        return true;
    return false;
  };
  if (shown(n))
    return std::nullopt;
  // The first choice showing decides the direction. With choices 3 to 6 of 8 on screen, choice 1
  // lies before 3 and needs the up mark, choice 7 the down mark. If none shows, first ends at
  // count, so a valid n picks the up mark.
  const std::size_t count = content.value<Component::Vector>("Dialog", "choices").size();
  std::size_t first = 0;
  while (first < count && !shown(first))
    ++first;
  const std::string mark = n < first ? "Dialog_scroll_up" : "Dialog_scroll_down";
  auto image = content.request<Component::Image>(mark, "image");
  return image && image->on() ? std::optional(mark) : std::nullopt;
}

std::optional<Point> tap_point(const Content& content, const std::string& entity, const Accepts& accepts)
{
  const auto target = placed(content, entity);
  if (!target)
    return std::nullopt;
  // The pictures that would take the tap first: drawn later, accepted too.
  std::vector<Placed> above;
  for (const auto& handle : content.snapshot("image"))
  {
    auto image = Component::cast<Image>(handle);
    if (!image || image == target->image || !accepts(image->entity()))
      continue;
    // Keeps what is drawn after the target: a higher z, or at equal z a name that sorts later. For
    // a target "door", "lamp" at the same z is kept and "box" is skipped.
    if (image->z() < target->image->z() ||
        (image->z() == target->image->z() && image->entity() < target->image->entity()))
      continue;
    if (auto other = placed(content, image->entity()))
      above.push_back(*other);
  }
  auto reaches = [&](const Point& p) {
    return hits(content, *target, p) && std::none_of(above.begin(), above.end(), [&](const Placed& other) {
             return hits(content, other, p);
           });
  };

  // The point and its four neighbours must all reach the target. The same spare goes into the
  // search, which keeps those neighbours on the screen as well.
  return nearest_to_middle(screen_box(content, *target), spare, [&](const Point& p) {
    return reaches(p) && reaches(Point(p.x() - spare, p.y())) && reaches(Point(p.x() + spare, p.y())) &&
           reaches(Point(p.x(), p.y() - spare)) && reaches(Point(p.x(), p.y() + spare));
  });
}

namespace
{

Tavlin::Status status_of(const Content& content)
{
  return content.get<Component::Status>(GAME_STATUS)->value();
}

bool player_acts(const Content& content)
{
  auto action = content.request<Component::Action>("Character", "action");
  return action && action->on();
}

} // namespace

Lines_said::Lines_said(Frame_harness& harness)
  : m_harness(harness)
{
  // The callback holds this object's address, so the object must stay alive and in place while the
  // harness runs frames.
  m_harness.before_run("Graphic", [this] { watch(); });
}

void Lines_said::watch()
{
  const Content& c = m_harness.content();
  // A line's first picture stands for it; longer lines have more. The
  // actions are walked as the store holds them, in every frame, and the few
  // lines scheduled are taken in the order of their actions' names.
  std::vector<std::pair<std::string_view, std::shared_ptr<Image>>> comments;
  for (const auto& [id, handle] : c.handle_map("action"))
    if (id.component() == "action")
      if (auto action = Component::cast<Component::Action>(handle))
        for (const auto& [time, item] : action->scheduled())
          if (item && item->entity() == "Comment_0")
            if (auto image = std::dynamic_pointer_cast<Image>(item))
              comments.emplace_back(action->entity(), image);
  std::stable_sort(comments.begin(), comments.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& comment : comments)
  {
    const std::shared_ptr<Image>& image = comment.second;
    // A line stays scheduled over many frames, so it is known by its picture, not its text: the
    // same words said again with a new picture make a new line. The pointer kept in m_lines also
    // stops a later picture from reusing the address.
    if (std::none_of(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.image == image; }))
      m_lines.push_back({image, Frame_harness::text_of(*image)});
  }
  // A frame that loads a room draws only the loading screen.
  auto shown = c.request<Image>("Comment_0", "image");
  if (!shown || !shown->on() || shown->alpha() == 0 || c.request<Component::Base>("Game", "new_room"))
    return;
  // Runs after the recording above, so a line first seen in this frame can be marked in the same
  // call.
  for (Line& line : m_lines)
    if (line.image == shown)
      line.shown = true;
}

// A line not drawn yet counts as lost, so ask once the talk is over.
std::vector<std::string> Lines_said::lost() const
{
  std::vector<std::string> lost;
  for (const Line& line : m_lines)
    if (!line.shown)
      lost.push_back(line.text);
  return lost;
}

std::vector<std::string> Lines_said::said() const
{
  std::vector<std::string> said;
  for (const Line& line : m_lines)
    said.push_back(line.text);
  return said;
}

std::string room(const Content& content)
{
  return content.value<Text>("Game", "current_room", "");
}

std::string state(const Content& content, const std::string& entity)
{
  return content.value<Text>(entity, "state", "");
}

// Answers false for a missing item, where item_index() throws.
bool carries(const Content& content, const std::string& item)
{
  const auto& items = content.get<Component::Inventory>("Game", "inventory")->data();
  return std::find(items.begin(), items.end(), item) != items.end();
}

void use_interface_size(Content& content, int setting)
{
  // Stored before the signals go out, so whatever answers them reads the new size.
  content.get<Component::Simple<int>>("Interface", "scale")->set(setting);
  content.emit("Interface", "reinit");
  content.emit("Interface", "force_refresh");
}

bool settled(const Content& content)
{
  // An idle status is not enough: a line of talk, a path under the player's name, a waiting action
  // or a running one each still hold the game. The line's picture counts by being there, even when
  // it is off.
  return status_of(content) == Tavlin::Status::idle && !content.request<Image>("Comment_0", "image") &&
         !content.request<Component::Base>(content.value<Text>("Player", "name", ""), "path") &&
         !content.request<Component::Base>("Character", "triggered_action") && !player_acts(content);
}

std::string unsettled(const Content& content)
{
  return "status " + std::to_string(int(status_of(content))) +
         (content.request<Image>("Comment_0", "image") ? ", someone talks" : "") +
         (content.request<Component::Base>("Character", "triggered_action") ? ", an action waits" : "") +
         (player_acts(content) ? ", the player acts" : "");
}

std::vector<std::string> menu_item_entities(const std::string& item)
{
  // Candidate names, not checked against the store: "load" gives "load", "load_button" and
  // "load_alone_button".
  return {item, item + "_button", item + "_alone_button"};
}

std::optional<Point> nearest_to_middle(const Box& box, double spare,
                                       const std::function<bool(const Point&)>& accept)
{
  const double cx = (box.xmin + box.xmax) / 2;
  const double cy = (box.ymin + box.ymax) / 2;
  std::optional<Point> best;
  double best_distance = 0;
  // Makes 25 by 25 points, each at the centre of its cell. Over a box from 0 to 100 they run 2, 6,
  // 10 up to 98, and i = 12 falls on the middle, 50.
  constexpr int steps = 24;
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; j <= steps; ++j)
    {
      const Point p(box.xmin + (box.xmax - box.xmin) * (i + 0.5) / (steps + 1),
                    box.ymin + (box.ymax - box.ymin) * (j + 0.5) / (steps + 1));
      // With a spare of 3, x stays within 5 to 1914 and y within 5 to 1074. This cheap check comes
      // before accept, which may test many pictures.
      if (p.x() < 2 + spare || p.x() > 1917 - spare || p.y() < 2 + spare || p.y() > 1077 - spare)
        continue;
      if (!accept(p))
        continue;
      const double distance = std::hypot(p.x() - cx, p.y() - cy);
      // The strict comparison keeps the first of equally near points, the one with the smaller x,
      // then the smaller y.
      if (!best || distance < best_distance)
      {
        best = p;
        best_distance = distance;
      }
    }
  return best;
}

bool anything_at(const Content& content, const Point& point, const Accepts& accepts)
{
  for (const auto& handle : content.snapshot("image"))
  {
    auto image = Component::cast<Image>(handle);
    if (!image || !accepts(image->entity()))
      continue;
    const auto other = placed(content, image->entity());
    if (!other)
      continue;
    // Tries the same cross of points as tap_point(), but one hit is enough and drawing order plays
    // no part. With the point at x 200, a picture whose left edge is at 203 on the same height is
    // found; one at 204 is not.
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {-spare, 0.0}, {spare, 0.0}, {0.0, -spare}, {0.0, spare}})
      if (hits(content, *other, Point(point.x() + dx, point.y() + dy)))
        return true;
  }
  return false;
}

} // namespace Tavlin::Test
