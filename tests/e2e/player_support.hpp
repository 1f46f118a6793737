#pragma once

#include "e2e/player.hpp"

#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <functional>
#include <optional>
#include <string>

namespace Tavlin::Test
{

// Frames a deed may take before a player gives up on it.
constexpr int deed_limit = 60 * 20;
// Frames a scene may take: talks, walks and room loads included.
constexpr int scene_limit = 60 * 60;

// What the players of the touch screen and the controller share: reading the
// game's state and waiting for it.
class Player_support
{
public:
  Player_support(Frame_harness& harness, std::string who)
    : m_harness(harness)
    , m_who(std::move(who))
  {
  }

  Content& content() { return m_harness.content(); }
  Tavlin::Status status() { return content().get<Component::Status>(GAME_STATUS)->value(); }

  // Fails the deed, naming the player.
  void require(bool condition, const std::string& message) const;
  bool wait_status(Tavlin::Status wanted, int limit = deed_limit);
  // The player has the game's control: nothing plays, nobody talks.
  void wait_for_control();
  // The action chosen is run by the game's logic.
  void taken(const std::string& deed);

  std::string player() { return content().value<Component::Simple<std::string>>("Player", "name", ""); }
  Point player_at();
  bool carried(const std::string& entity);
  // The objects near the player that the game offers, left to right.
  std::vector<std::string> near_objects();
  bool near(const std::string& object);
  // Has the player walk to the object's view point unless the game already
  // offers it near; fails when it is still not offered.
  void come_near(const std::string& object, Player& walker);
  // Index of a carried item in the inventory.
  std::size_t item_index(const std::string& item);
  // Index of a dialog choice on offer, by its text.
  std::size_t choice_index(const std::string& choice);

private:
  Frame_harness& m_harness;
  std::string m_who;
};

// Every line of talk that the game's scripts say while it watches, and
// whether a frame showed it: a talk step schedules the end of its line in
// its action, and a line replaced in the frame it was said is never drawn.
class Lines_said
{
public:
  explicit Lines_said(Frame_harness& harness);
  // How many lines were said, and those no frame showed, by their text.
  std::size_t count() const { return m_lines.size(); }
  std::vector<std::string> lost() const;
  // The first line on screen of each line said, in order.
  std::vector<std::string> said() const;

private:
  // Just before a frame is drawn.
  void watch();

  struct Line
  {
    std::shared_ptr<Component::Image> image;
    std::string text;
    bool shown = false;
  };
  Frame_harness& m_harness;
  std::vector<Line> m_lines;
};

// The room the game plays, an entity's state, and whether an item is in
// the bag.
std::string room(const Content& content);
std::string state(const Content& content, const std::string& entity);
bool carries(const Content& content, const std::string& item);
// The scroll mark beside the dialog choices that brings choice n into the
// band, where it is scrolled out of it; none where it shows or no mark does.
std::optional<std::string> scroll_mark_toward(const Content& content, std::size_t n);

// The interface size setting (4, 6, 9 or 12; 12 the largest) applied as
// the Settings menu applies it; the configuration keeps it for a later run.
void use_interface_size(Content& content, int setting);
constexpr int normal_interface = 6;
constexpr int largest_interface = 12;

// Nothing plays or talks and the player's character does nothing: the
// player may act again.
bool settled(const Content& content);
// What keeps the game from settling, for a failure's message.
std::string unsettled(const Content& content);

// The entities that may draw a menu item: the item itself, a row or a slot
// (<item>_button), or a box's lone button (<item>_alone_button).
std::vector<std::string> menu_item_entities(const std::string& item);

// The middle of a picture as drawn on the screen; none when it is off.
std::optional<Point> drawn_middle(const Content& content, const std::string& entity);

// Which images may take a tap: the handler's filter, by entity name.
using Accepts = std::function<bool(const std::string& entity)>;

// Of a grid of points over the box, those on the screen with a margin to
// spare, the one the test accepts that lies nearest the box's middle.
std::optional<Point> nearest_to_middle(const Box& box, double spare,
                                       const std::function<bool(const Point&)>& accept);

// A screen point where a tap reaches the entity's picture and no picture
// that the handler also accepts drawn above it, with a few pixels to spare
// around it; the one nearest the picture's middle. None when the picture is
// not on screen.
std::optional<Point> tap_point(const Content& content, const std::string& entity, const Accepts& accepts);
// Whether a tap at the point, or a few pixels beside it, could reach a
// picture that the handler accepts.
bool anything_at(const Content& content, const Point& point, const Accepts& accepts);

} // namespace Tavlin::Test
