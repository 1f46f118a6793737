/*
 * Plays the game with a mouse for whole-engine tests: each deed becomes pointer moves, clicks and
 * key presses at places worked out from what the store says is drawn. Target_finder turns an
 * entity into a screen point that really hits its picture, and Mouse_player builds its deeds on
 * that point. A typical deed waits for the game to be idle, walks until the target is on screen,
 * clicks it, picks a verb and waits until the game's logic has consumed the triggered action.
 * Deeds that touch the bottom edge move the pointer back to the middle, so that the inventory bar
 * closes before the next one. A step that does not bring the expected status or component throws,
 * which ends the run at that deed.
 */
#include "e2e/player.hpp"
#include "e2e/player_support.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;
using Image = Component::Image;

// Where the pointer rests to open the inventory bar.
constexpr double bar_edge = 1076;

// The message is put together by the caller even when the condition holds, so it must not read
// through a pointer or iterator that the condition is there to check.
void require(bool condition, const std::string& message)
{
  if (!condition)
    throw std::runtime_error("Mouse player: " + message);
}

// A screen point where the pointer is over an image's pixels and, for a
// room's object, over no other object drawn above it: the one nearest the
// middle of the picture, the middle itself when it fits.
class Target_finder
{
public:
  // Keeps only a reference, so the content must outlive the finder. Callers build a finder for
  // each question.
  explicit Target_finder(const Content& content)
    : m_content(content)
  {
  }

  // Gives nothing when the entity has no image or position, when the image is off, or when no
  // point of its box passes the test below. Callers use the empty result both to wait for a
  // picture and to learn that it must be scrolled or walked to.
  std::optional<Point> point_on(const std::string& entity) const
  {
    auto image = m_content.request<Image>(entity, "image");
    auto position = m_content.request<Component::Position>(entity, "position");
    if (!image || !position || !image->on())
      return std::nullopt;
    const Box box = screen_box(*image, *position);
    // Interface pictures skip the search for covering objects; only pictures placed in the room
    // are tested against their neighbours.
    const bool room_object = !position->is_interface();
    const auto above = room_object ? objects_above(*image) : std::vector<Placed>{};
    // A point must pass three tests: clear of the bottom edge for room objects, on the picture
    // itself, and on no picture above it. The limit of 1060 lies above bar_edge, so pointing at a
    // room object never rests where open_inventory puts the pointer.
    return nearest_to_middle(box, 0, [&](const Point& p) {
      // A room's object is not pointed at over the inventory's edge.
      return !(room_object && p.y() > 1060) && hits(p, *image, *position) && !covered(p, above);
    });
  }

private:
  // Read again at each use, because the camera moves as the player walks.
  Point camera() const { return m_content.value<Component::Position>(CAMERA_POSITION); }

  // The box the picture covers on screen. With a room position of x 2500, a camera at 1000, an
  // origin of 50 and a scale of 2, the left edge is 2500 - 1000 - 50 * 2 = 1400, and a width of
  // 100 puts the right edge at 1600.
  Box screen_box(const Image& image, const Component::Position& position) const
  {
    Point p = position.value();
    // Interface positions are already screen coordinates; only room positions are shifted by the
    // camera.
    if (!position.is_interface())
      p = Point(p.x() - camera().x(), p.y() - camera().y());
    const double s = image.scale();
    const double left = p.x() - image.origin().x() * s;
    const double top = p.y() - image.origin().y() * s;
    return Box{left, top, left + image.width() * s, top + image.height() * s};
  }

  // Whether the pointer at a screen point is on the picture. The left and top edges belong to it
  // and the right and bottom ones do not. The same test serves the target and the pictures that
  // may cover it.
  bool hits(const Point& p, const Image& image, const Component::Position& position) const
  {
    const Box box = screen_box(image, position);
    const double left = std::floor(box.xmin);
    const double top = std::floor(box.ymin);
    if (p.x() < left || p.y() < top || p.x() >= box.xmax || p.y() >= box.ymax)
      return false;
    // Other collision types are hit anywhere in the box; a pixel-perfect picture goes on to be
    // asked about the single pixel.
    if (image.collision() != Collision_type::PIXEL_PERFECT)
      return true;
    // Goes from screen to picture pixels by undoing the scale: with the left edge at 100.6, taken
    // as 100, a pointer at 150 and a scale of 0.5, the pixel asked about is (150 - 100) / 0.5 =
    // 100.
    return image.is_target_inside(int((std::floor(p.x()) - left) / image.scale()),
                                  int((std::floor(p.y()) - top) / image.scale()));
  }

  // A picture with its position, fetched once so that each candidate point can be tested without
  // going back to the store.
  struct Placed
  {
    std::shared_ptr<Image> image;
    std::shared_ptr<Component::Position> position;
  };

  // The objects and characters drawn above a picture, which take the pointer first.
  std::vector<Placed> objects_above(const Image& target) const
  {
    std::vector<Placed> above;
    for (const auto& handle : m_content.snapshot("image"))
    {
      // The target itself is left out, or it would cover every one of its own points. Pictures
      // that are off or unclickable are left out as well, since they do not hold the pointer back.
      auto image = Component::cast<Image>(handle);
      if (!image || image.get() == &target || !image->on() ||
          image->collision() == Collision_type::UNCLICKABLE)
        continue;
      // At equal z the entity names decide: for a target "lamp", a picture "vase" at the same z
      // counts as above it and "cup" does not.
      if (image->z() < target.z() || (image->z() == target.z() && image->entity() < target.entity()))
        continue;
      // Pictures whose entity has no name, such as mere scenery, do not count as covering.
      if (!m_content.request<Text>(image->entity(), "name"))
        continue;
      if (auto position = m_content.request<Component::Position>(image->entity(), "position"))
        above.push_back({image, position});
    }
    return above;
  }

  bool covered(const Point& p, const std::vector<Placed>& above) const
  {
    return std::any_of(above.begin(), above.end(),
                       [&](const Placed& other) { return hits(p, *other.image, *other.position); });
  }

  const Content& m_content;
};

// Keeps no state beyond the harness: whether a bar is open, an item is held or a menu shows is
// read from the store each time, so deeds can follow one another in any order the game allows.
class Mouse_player : public Player
{
public:
  using Player::Player;

  std::string mode() const override { return "mouse"; }

  // Clicks the ground and waits for the player's path to disappear, then measures again. The
  // camera may have moved during the walk, so the screen point is worked out anew for each of the
  // six attempts.
  void walk_to(double x, double y) override
  {
    wait_for_control();
    auto& c = content();
    const std::string player = c.value<Text>("Player", "name");
    for (int attempt = 0; attempt < 6; ++attempt)
    {
      const Point camera = c.value<Component::Position>(CAMERA_POSITION);
      // A point beyond the screen's edge is reached in strides.
      const double sx = std::clamp(x - camera.x(), 40.0, 1880.0);
      // With the camera at 600, a point at x 3000 would be at 2400 on screen, so the click lands
      // at 1880 and the next attempt goes on from there. The upper bound of 1040 also keeps the
      // click off the edge that opens the inventory.
      const double sy = std::clamp(y - camera.y(), 40.0, 1040.0);
      m_harness.click(sx, sy);
      require(m_harness.wait_until([&] { return !c.request<Component::Base>(player, "path"); }, deed_limit),
              "the walk to " + std::to_string(x) + " never ends");
      const Point at = c.value<Component::Position>(player + "_body", "position");
      // Arrival is judged by x alone, since a click may end at another height than the one asked
      // for.
      if (std::abs(at.x() - x) < 60)
        return;
    }
  }

  void act(const std::string& target, const std::string& verb) override
  {
    wait_for_control();
    // A carried item is reached through the bar and its own status, inventory_action, while a room
    // object answers with the status action.
    if (carried(target))
    {
      open_inventory();
      bring_item_into_view(target);
      click_on(target);
      require(wait_status(Tavlin::Status::inventory_action), "no verbs for " + target);
      choose_verb(target + "_" + verb);
      return leave_bar();
    }
    // An exit acts at once; anything else offers its verbs.
    if (content().request<Component::Boolean>(target + "_goto", "right"))
    {
      bring_into_view(target);
      click_on(target);
      return taken(target + " (" + verb + ")");
    }
    open_verbs(target);
    choose_verb(target + "_" + verb);
  }

  // Checks the selector's target as well as the status, because a click that lands on a neighbour
  // would also open a selector, but for the wrong thing.
  void open_verbs(const std::string& target) override
  {
    wait_for_control();
    bring_into_view(target);
    click_on(target);
    require(status(content()) == Tavlin::Status::action &&
              content().value<Text>("Interface", "action_choice_target", "") == target,
            "a click on " + target + " offers no verbs for it (status " +
              std::to_string(int(status(content()))) + ", target '" +
              content().value<Text>("Interface", "action_choice_target", "") + "')");
  }

  void act_on_part(const std::string& target, const std::string& part, const std::string& verb) override
  {
    wait_for_control();
    bring_into_view(target);
    // Takes the middle of the part as drawn instead of asking Target_finder, so something lying
    // over the part does not move the pointer elsewhere; the check of active_object then shows who
    // took it.
    const auto point = drawn_middle(content(), part);
    require(point.has_value(), part + " is not on screen");
    // Resting there, the pointer names the character, by it or on the tab.
    m_harness.move_mouse(point->x(), point->y());
    // Gives the name time to appear before it is looked for.
    m_harness.frames(10);
    require(content().value<Text>("Interface", "active_object", "") == target,
            "the pointer on " + part + " points at '" + content().value<Text>("Interface", "active_object", "") + "'");
    require(named(target), "the pointer on " + part + " shows no name");
    m_harness.click(point->x(), point->y());
    require(status(content()) == Tavlin::Status::action
              && content().value<Text>("Interface", "action_choice_target", "") == target,
            "a click on " + part + " offers no verbs for " + target);
    choose_verb(target + "_" + verb);
  }

  void use(const std::string& item, const std::string& target) override
  {
    wait_for_control();
    // Two routes lead to the same deed. For a carried target the item is taken in hand first and
    // given to the other one; for a room target its selector is opened first, and the bag that it
    // opens is where the item is picked.
    if (carried(target))
    {
      // Held with the item's "combine", then given to the other item.
      hold(item);
      open_inventory();
      click_on(target);
      taken(item + " on " + target);
      return leave_bar();
    }
    bring_into_view(target);
    click_on(target);
    require(status(content()) == Tavlin::Status::action, target + " offers no verbs");
    click_on(target + "_inventory_label");
    // The status object means that the bag is waiting for an item to use on the target, so the
    // click on the item completes the deed instead of opening the item's verbs.
    require(wait_status(Tavlin::Status::object), "the inventory does not open for " + target);
    bring_item_into_view(item);
    click_on(item);
    taken(item + " on " + target);
    leave_bar();
  }

  void point_at_exit_holding(const std::string& item, const std::string& exit, std::span<const int> sizes) override
  {
    wait_for_control();
    // The walk comes before the item is taken in hand, as walking clicks on the ground and a click
    // with an item in hand puts it down.
    bring_into_view(exit);
    hold(item);
    leave_bar();
    Point point;
    for (const int size : sizes)
    {
      // The size set in the room, the pointer comes onto the exit again.
      use_interface_size(content(), size);
      // The pointer leaves the exit and returns for each size, so that the name is shown afresh
      // and not left over from the size before. The last point found is used for the click after
      // the loop, so sizes needs at least one entry.
      m_harness.move_mouse(960, 540);
      m_harness.frames(2);
      point = point_at(m_harness, exit);
      m_harness.frames(10);
      const std::string at = " at size " + std::to_string(size);
      require(content().value<Text>("Interface", "active_object", "") == exit,
              "with " + item + " in hand the pointer on " + exit + at + " points at '"
                + content().value<Text>("Interface", "active_object", "") + "'");
      require(named(exit), "with " + item + " in hand the pointer on " + exit + at + " shows no name");
    }
    // The click puts the item down and goes nowhere.
    const std::string room = content().value<Text>("Game", "current_room", "");
    m_harness.click(point.x(), point.y());
    m_harness.frames(10);
    // The item is put down when source_object is gone from the store; the room and the idle status
    // are then compared to show that the exit was not taken.
    require(!content().request<Text>("Interface", "source_object"), "a click on " + exit + " keeps " + item + " in hand");
    require(status(content()) == Tavlin::Status::idle && content().value<Text>("Game", "current_room", "") == room,
            "a click on " + exit + " with " + item + " in hand leaves the room");
    leave_bar();
  }

  void choose(const std::string& choice) override
  {
    require(wait_status(Tavlin::Status::dialog), "no dialog choices on screen");
    const auto& choices = content().value<Component::Vector>("Dialog", "choices");
    const auto found = std::find(choices.begin(), choices.end(), choice);
    require(found != choices.end(), "no choice \"" + choice + "\" on offer");
    // Lines on screen are numbered from 0 in the order of the choices: the third choice is drawn
    // as Dialog_choice_2, with an ending that tells its two looks apart.
    const std::size_t n = std::size_t(found - choices.begin());
    const std::string line = "Dialog_choice_" + std::to_string(n);
    // Scrolled out of the band: its mark brings it in.
    for (int scrolls = 0; scrolls < 20; ++scrolls)
      if (m_harness.wait_until([&] { return target_point(line + "_off") || target_point(line + "_on"); }, 30))
        break;
      else if (auto mark = scroll_mark_toward(content(), n))
        click_on(*mark);
    require(target_point(line + "_off") || target_point(line + "_on"), "the choice \"" + choice + "\" is not drawn");
    // Either look may be the one drawn at this moment, so the click goes to the one that can be
    // hit now.
    click_on(target_point(line + "_off") ? line + "_off" : line + "_on");
    require(m_harness.wait_until([&] { return status(content()) != Tavlin::Status::dialog; }),
            "the choice \"" + choice + "\" is not taken");
    // Off the bottom edge, which would open the inventory once the talk ends.
    leave_bar();
  }

  void press_code(const std::string& button) override
  {
    require(wait_status(Tavlin::Status::in_code), "no code lock on screen");
    auto& c = content();
    auto code = c.get<Component::Code>("Game", "code");
    auto window = c.get<Image>("Game", "window");
    // The lock grows to its full size first.
    require(m_harness.wait_until(
              [&] {
                return window->on() && window->scale() >= 1 &&
                       !c.request<Component::Base>(window->entity(), "animation");
              },
              60),
            "the lock does not open up");
    const auto& buttons = code->buttons();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const auto& b) { return b.value == button; });
    require(found != buttons.end(), "the lock has no button " + button);
    // The lock's picture is placed by its middle.
    const Point middle = c.value<Component::Position>(window->entity(), "position");
    // From the middle to the left edge, then to the middle of the button: with the window at 960
    // and 600 wide, a button at x 100 and 50 wide is clicked at 960 - 300 + 100 + 25 = 785.
    const double x = middle.x() - window->width() * 0.5 + found->x + found->w * 0.5;
    const double y = middle.y() - window->height() * 0.5 + found->y + found->h * 0.5;
    m_harness.click(x, y);
    // Both statuses are accepted, as the press may leave the lock waiting for more or move the
    // game on to locked. Any other status means that the click closed the lock, and the message
    // gives the geometry needed to see where it fell.
    require(status(content()) == Tavlin::Status::in_code || status(content()) == Tavlin::Status::locked,
            "the click at " + std::to_string(x) + ", " + std::to_string(y) + " on button " + button +
              " closed the lock " + window->entity() + " at " + std::to_string(middle.x()) + ", " +
              std::to_string(middle.y()) + " origin " + std::to_string(window->origin().x()) + ", " +
              std::to_string(window->origin().y()) + " size " + std::to_string(window->width()) + " x " +
              std::to_string(window->height()) + " scale " + std::to_string(window->scale()));
  }

  void dismiss_window() override
  {
    require(wait_status(Tavlin::Status::in_window), "no window on screen");
    m_harness.click(960, 540);
    require(m_harness.wait_until([&] { return status(content()) != Tavlin::Status::in_window; }),
            "the window stays");
  }

  void skip_cutscene() override
  {
    require(wait_status(Tavlin::Status::cutscene), "no cutscene playing");
    // The first press asks to press again.
    m_harness.press_key(SDLK_ESCAPE);
    m_harness.press_key(SDLK_ESCAPE);
    require(m_harness.wait_until([&] { return status(content()) != Tavlin::Status::cutscene; }),
            "the cutscene is not skipped");
  }

  void open_menu() override
  {
    wait_for_control();
    escape();
    require(wait_status(Tavlin::Status::in_menu), "the menu does not open");
  }

  void escape() override { m_harness.press_key(SDLK_ESCAPE); }

  void menu_choose(const std::string& item) override
  {
    require(wait_status(Tavlin::Status::in_menu), "no menu on screen");
    std::string entity;
    // An item can go by several entity names; the first one that can be hit is kept for the click
    // below.
    require(m_harness.wait_until([&] {
              for (const std::string& name : menu_item_entities(item))
                if (target_point(name))
                {
                  entity = name;
                  return true;
                }
              return false;
            }),
            "the menu item " + item + " is not drawn");
    // Menus slide in: the item is clicked where it rests.
    m_harness.frames(20);
    click_on(entity);
  }

private:
  Content& content() { return m_harness.content(); }

  // The thing's name stands by it, or the bag's tab says it.
  bool named(const std::string& thing)
  {
    auto label = content().request<Component::Image>(thing + "_label_back", "image");
    if (label && label->on())
      return true;
    auto tab = content().request<Component::Image>("Inventory_label", "image");
    // The tab shows the translated name, so the name is looked up in the locale table first and
    // used as it stands when the table has no entry for it.
    const auto table = content().request<Component::Locale>("Game", "locale");
    const std::string name = content().value<Text>(thing, "name", "");
    const std::string* said = table ? table->request(name) : nullptr;
    return tab && tab->on() && Frame_harness::text_of(*tab).find(said ? *said : name) != std::string::npos;
  }

  std::optional<Point> target_point(const std::string& entity) { return Target_finder(content()).point_on(entity); }

  // The outcome of the wait is not used: the point is looked up again afterwards, and that lookup
  // decides whether the click goes ahead or the test fails.
  void click_on(const std::string& entity)
  {
    // What a click opens may still be sliding in.
    m_harness.wait_until([&] { return target_point(entity).has_value(); }, 60);
    const auto point = target_point(entity);
    require(point.has_value(), entity + " is not on screen");
    m_harness.click(point->x(), point->y());
  }

  bool wait_status(Tavlin::Status wanted)
  {
    return m_harness.wait_until([&] { return status(content()) == wanted; }, deed_limit);
  }

  // The player has the game's control: nothing plays, nobody talks.
  void wait_for_control()
  {
    require(wait_status(Tavlin::Status::idle), "the game never gives control back");
  }

  // An item is carried when its state begins with "inventory", so longer states with that
  // beginning count too.
  bool carried(const std::string& entity)
  {
    return content().value<Text>(entity, "state", "").starts_with("inventory");
  }

  // The action the click chose is run by the game's logic.
  void taken(const std::string& deed)
  {
    require(m_harness.wait_until([&] { return !content().request<Component::Base>("Character", "triggered_action"); },
                                 deed_limit),
            "the game does not take " + deed);
  }

  // A verb of the action selector on screen, by its action id: its label,
  // which every selector shows beside its button.
  void choose_verb(const std::string& action)
  {
    const std::string label = action + "_label";
    m_harness.wait_until([&] { return target_point(label).has_value(); }, 60);
    const auto point = target_point(label);
    require(point.has_value(), label + " is not on screen");
    // Moves first and clicks second, so that the button under the pointer can be checked: another
    // button there would run a different verb. The label and its backing both count as the right
    // one.
    m_harness.move_mouse(point->x(), point->y());
    const std::string pointed = content().value<Text>("Interface", "active_button", "");
    require(pointed == label || pointed == action + "_label_back",
            "the pointer on " + label + " points at '" + pointed + "'");
    m_harness.click(point->x(), point->y());
    taken(action);
  }

  // Takes an item in hand by its "combine" verb and leaves the bar as it is; callers reopen or
  // close it as they need.
  void hold(const std::string& item)
  {
    open_inventory();
    click_on(item);
    require(wait_status(Tavlin::Status::inventory_action), "no verbs for " + item);
    choose_verb(item + "_combine");
    require(content().value<Text>("Interface", "source_object", "") == item, item + " is not held");
  }

  // The pointer leaves the bottom of the screen: the inventory bar closes.
  void leave_bar()
  {
    m_harness.move_mouse(960, 540);
    require(m_harness.wait_until([&] { return status(content()) != Tavlin::Status::in_inventory; }),
            "the inventory stays open");
  }

  // Resting the pointer at the bottom edge is what opens the bar, so no click is needed.
  void open_inventory()
  {
    m_harness.move_mouse(960, bar_edge);
    require(wait_status(Tavlin::Status::in_inventory), "the inventory does not open");
    // The bar slides up before its items can be clicked.
    m_harness.frames(20);
  }

  void bring_item_into_view(const std::string& item)
  {
    auto& c = content();
    auto inventory = c.get<Component::Inventory>("Game", "inventory");
    const auto& items = inventory->data();
    const auto at = std::find(items.begin(), items.end(), item);
    require(at != items.end(), item + " is not carried");
    const std::size_t index = at - items.begin();
    // The bar shows the indexes from position up to, but not including, position + shown. With
    // position 3 and 5 shown, items 3 to 7 are in view, so item 2 needs the left arrow and item 8
    // the right one. The position is read again after each click, and 20 clicks are the limit.
    for (int i = 0; i < 20 && index < inventory->position(); ++i)
      click_on("Left_arrow");
    // The number of items that fit depends on the interface scale, so it is worked out for the
    // size in use.
    const std::size_t shown = Component::Inventory::visible_items(System::interface_scale(m_harness.content()));
    for (int i = 0; i < 20 && index >= inventory->position() + shown; ++i)
      click_on("Right_arrow");
    m_harness.frames(20);
  }

  // A room's object beyond the screen's edge: the player walks towards it
  // until the camera shows it.
  void bring_into_view(const std::string& target)
  {
    if (target_point(target))
      return;
    // The view is a place in the room to stand at for this object. Walking there moves the camera,
    // after which the picture has to be on screen with a point free to click.
    auto view = content().request<Component::Position>(target, "view");
    require(view != nullptr, target + " has no view to walk to");
    walk_to(view->value().x(), view->value().y());
    require(target_point(target).has_value(), target + " is not on screen");
  }
};

} // namespace

std::unique_ptr<Player> make_mouse_player(Frame_harness& harness)
{
  return std::make_unique<Mouse_player>(harness);
}

// Unlike click_on, this does not wait for the picture to appear: it must already be drawn when the
// call is made.
Point point_at(Frame_harness& harness, const std::string& entity)
{
  const auto point = Target_finder(harness.content()).point_on(entity);
  require(point.has_value(), entity + " is not on screen");
  harness.move_mouse(point->x(), point->y());
  return *point;
}

} // namespace Tavlin::Test
