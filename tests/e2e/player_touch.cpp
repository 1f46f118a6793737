#include "e2e/player_support.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;

bool contains(const std::string& text, const char* part)
{
  return text.find(part) != std::string::npos;
}

bool is_arrow(const std::string& entity)
{
  return entity == "Left_arrow" || entity == "Right_arrow";
}

// Where a tap on the bottom edge opens the bag, and one above the bag's bar
// closes it.
constexpr double bag_edge = 1055;
constexpr double above_bag = 600;

// A player with a finger: taps the objects near the player character or
// their labels, the floor to walk, the bottom edge for the bag, and what
// menus, dialogs and locks put on screen. The back key of the device skips
// and opens the menu.
class Touch_player : public Player
{
public:
  explicit Touch_player(Frame_harness& harness)
    : Player(harness)
    , m_game(harness, "Touch player")
  {
  }

  std::string mode() const override { return "touchscreen"; }

  void walk_to(double x, double y) override
  {
    m_game.wait_for_control();
    auto& c = m_game.content();
    for (int attempt = 0; attempt < 6; ++attempt)
    {
      const Point camera = c.value<Component::Position>(CAMERA_POSITION);
      // A point beyond the screen's edge is reached in strides; the bottom
      // edge opens the bag and the top right corner fast-forwards.
      tap_floor(std::clamp(x - camera.x(), 40.0, 1880.0), std::clamp(y - camera.y(), 160.0, 1000.0));
      const std::string player = m_game.player();
      m_game.require(
        m_harness.wait_until([&] { return !c.request<Component::Base>(player, "path"); }, deed_limit),
        "the walk to " + std::to_string(x) + " never ends");
      if (std::abs(m_game.player_at().x() - x) < 60)
        return;
    }
  }

  void act(const std::string& target, const std::string& verb) override
  {
    m_game.wait_for_control();
    const std::string deed = target + " (" + verb + ")";
    if (m_game.carried(target))
    {
      open_bag();
      show_item(target);
      tap_on(target, in_bag());
      m_game.require(m_game.wait_status(Tavlin::Status::inventory_action), "no verbs for " + target);
      tap_verb(target + "_" + verb);
      return m_game.taken(deed);
    }
    tap_near(target);
    if (m_game.status() == Tavlin::Status::action)
      tap_verb(target + "_" + verb);
    m_game.taken(deed);
  }

  void open_verbs(const std::string& target) override
  {
    m_game.wait_for_control();
    tap_near(target);
    m_game.require(m_game.status() == Tavlin::Status::action, target + " offers no verbs");
  }

  void act_on_part(const std::string& target, const std::string& part, const std::string& verb) override
  {
    m_game.wait_for_control();
    m_game.come_near(target, *this);
    const auto point = drawn_middle(m_game.content(), part);
    m_game.require(point.has_value(), part + " is not on screen");
    m_harness.tap(point->x(), point->y());
    m_game.require(m_game.status() == Tavlin::Status::action
                     && m_game.content().value<Text>("Interface", "action_choice_target", "") == target,
                   "a tap on " + part + " offers no verbs for " + target);
    tap_verb(target + "_" + verb);
    m_game.taken(target + " (" + verb + ")");
  }

  void use(const std::string& item, const std::string& target) override
  {
    m_game.wait_for_control();
    const std::string deed = item + " on " + target;
    if (m_game.carried(target))
    {
      // Held with the item's "combine", then given to the other item.
      open_bag();
      show_item(item);
      tap_on(item, in_bag());
      m_game.require(m_game.wait_status(Tavlin::Status::inventory_action), "no verbs for " + item);
      tap_verb(item + "_combine");
      m_game.require(m_game.content().value<Text>("Interface", "source_object", "") == item,
                     item + " is not held");
      open_bag();
      show_item(target);
      tap_on(target, in_bag());
      m_game.taken(deed);
      // The bag stays open after a combination: a tap above it closes it.
      if (m_game.status() == Tavlin::Status::in_inventory)
        m_harness.tap(960, above_bag);
      return;
    }
    tap_near(target);
    m_game.require(m_game.status() == Tavlin::Status::action, target + " offers no verbs");
    tap_verb(target + "_inventory");
    m_game.require(m_game.wait_status(Tavlin::Status::object), "the bag does not open for " + target);
    m_harness.frames(20); // the bar slides up
    show_item(item);
    tap_on(item, in_bag());
    m_game.taken(deed);
  }

  void point_at_exit_holding(const std::string& item, const std::string& exit, std::span<const int> sizes) override
  {
    m_game.wait_for_control();
    // Near it first: a tap that walks would put the item down.
    m_game.come_near(exit, *this);
    open_bag();
    show_item(item);
    tap_on(item, in_bag());
    m_game.require(m_game.wait_status(Tavlin::Status::inventory_action), "no verbs for " + item);
    tap_verb(item + "_combine");
    m_game.require(m_game.content().value<Text>("Interface", "source_object", "") == item, item + " is not held");
    if (m_game.status() == Tavlin::Status::in_inventory)
      m_harness.tap(960, above_bag);
    // A finger points at what is near: the exit's name stands by it.
    const auto shown = [&] {
      auto back = m_game.content().request<Component::Image>(exit + "_label_back", "image");
      return back && back->on();
    };
    for (const int size : sizes)
    {
      use_interface_size(m_game.content(), size);
      m_harness.frames(2);
      m_game.require(m_harness.wait_until(shown, 60),
                     "with " + item + " in hand " + exit + " shows no name at size " + std::to_string(size));
    }
    // A tap on the floor puts the item down and goes nowhere.
    const Point at = m_game.player_at();
    const Point camera = m_game.content().value<Component::Position>(CAMERA_POSITION);
    tap_floor(std::clamp(at.x() - camera.x(), 40.0, 1880.0), std::clamp(at.y() - camera.y(), 160.0, 1000.0));
    m_game.require(m_harness.wait_until([&] { return !m_game.content().request<Text>("Interface", "source_object"); }, 30),
                   "a tap on the floor keeps " + item + " in hand");
  }

  void choose(const std::string& choice) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::dialog), "no dialog choices on screen");
    const std::size_t n = m_game.choice_index(choice);
    const std::string line = "Dialog_choice_" + std::to_string(n);
    auto accepts = [](const std::string& e) { return contains(e, "Dialog_choice_") && !contains(e, "background"); };
    auto& c = m_game.content();
    auto drawn = [&] { return tap_point(c, line + "_off", accepts) || tap_point(c, line + "_on", accepts); };
    // Scrolled out of the band: its mark brings it in.
    for (int scrolls = 0; scrolls < 20 && !m_harness.wait_until(drawn, 30); ++scrolls)
      if (auto mark = scroll_mark_toward(c, n))
        tap_on(*mark, [&](const std::string& e) { return e == *mark; });
    m_game.require(drawn(), "the choice \"" + choice + "\" is not drawn");
    tap_on(tap_point(c, line + "_off", accepts) ? line + "_off" : line + "_on", accepts);
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::dialog; }),
                   "the choice \"" + choice + "\" is not taken");
  }

  void press_code(const std::string& button) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_code), "no code lock on screen");
    auto& c = m_game.content();
    auto code = c.get<Component::Code>("Game", "code");
    auto window = c.get<Component::Image>("Game", "window");
    const auto& buttons = code->buttons();
    const auto found =
      std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.value == button; });
    m_game.require(found != buttons.end(), "the lock has no button " + button);
    // The lock zooms in: a tap beside it would close it.
    m_game.require(m_harness.wait_until([&] { return window->scale() >= 1; }, 120), "the lock does not open up");
    // The lock's picture is placed by its middle.
    const Point middle = c.value<Component::Position>(window->entity(), "position");
    m_harness.tap(middle.x() - window->width() * 0.5 + found->x + found->w * 0.5,
                  middle.y() - window->height() * 0.5 + found->y + found->h * 0.5);
  }

  void dismiss_window() override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_window), "no window on screen");
    m_harness.tap(960, 540);
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::in_window; }),
                   "the window stays");
  }

  void skip_cutscene() override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::cutscene), "no cutscene playing");
    // The first press asks to press again.
    m_harness.press_key(SDLK_AC_BACK);
    m_harness.press_key(SDLK_AC_BACK);
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::cutscene; }),
                   "the cutscene is not skipped");
  }

  void open_menu() override
  {
    m_game.wait_for_control();
    escape();
    m_game.require(m_game.wait_status(Tavlin::Status::in_menu), "the menu does not open");
  }

  void escape() override { m_harness.press_key(SDLK_AC_BACK); }

  void menu_choose(const std::string& item) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_menu), "no menu on screen");
    auto accepts = [](const std::string& e) { return contains(e, "_button") || contains(e, "_arrow"); };
    auto& c = m_game.content();
    std::string entity;
    m_game.require(m_harness.wait_until([&] {
                     for (const std::string& name : menu_item_entities(item))
                       if (tap_point(c, name, accepts))
                       {
                         entity = name;
                         return true;
                       }
                     return false;
                   }),
                   "the menu item " + item + " is not drawn");
    tap_on(entity, accepts);
  }

private:
  // The handlers' filters, by status.
  Accepts in_room()
  {
    return [this](const std::string& e) {
      if (m_game.near(e))
        return true;
      auto object = System::selector_action_id(e);
      return object && m_game.near(*object);
    };
  }
  static Accepts in_selector()
  {
    return [](const std::string& e) {
      return !contains(e, "Inventory") && (contains(e, "_label") || contains(e, "_button"));
    };
  }
  Accepts in_bag()
  {
    return [this](const std::string& e) {
      return is_arrow(e) || (m_game.carried(e) && m_game.content().request<Text>(e, "name"));
    };
  }

  // A verb of the selector: its label, which every selector shows beside
  // its button.
  void tap_verb(const std::string& action) { tap_on(action + "_label", in_selector()); }

  void tap_on(const std::string& entity, const Accepts& accepts)
  {
    auto& c = m_game.content();
    // What a tap opens may still be sliding in.
    m_harness.wait_until([&] { return tap_point(c, entity, accepts).has_value(); }, 60);
    const auto point = tap_point(c, entity, accepts);
    m_game.require(point.has_value(), entity + " is not on screen");
    m_harness.tap(point->x(), point->y());
  }

  // A tap on the floor, beside anything near the player that would take it.
  void tap_floor(double x, double y)
  {
    for (double dy : {0.0, -80.0, 80.0, -160.0, 160.0})
    {
      const Point p(x, std::clamp(y + dy, 160.0, 1000.0));
      if (!anything_at(m_game.content(), p, in_room()))
        return m_harness.tap(p.x(), p.y());
    }
    m_game.require(false, "no floor to tap near " + std::to_string(x) + ", " + std::to_string(y));
  }

  // Taps a room object near the player, by its label or its picture, after
  // walking up to it when it is not near yet.
  void tap_near(const std::string& target)
  {
    auto& c = m_game.content();
    m_game.come_near(target, *this);
    const Accepts room = in_room();
    std::string entity;
    m_harness.wait_until(
      [&] {
        for (const std::string& e : {target + "_label_back", target + "_label", target})
          if (tap_point(c, e, room))
          {
            entity = e;
            return true;
          }
        return false;
      },
      60);
    m_game.require(!entity.empty(), target + " has no label or picture to tap");
    // Labels zoom in when they appear.
    m_harness.frames(15);
    tap_on(entity, room);
  }

  void open_bag()
  {
    m_harness.tap(960, bag_edge);
    m_game.require(m_game.wait_status(Tavlin::Status::in_inventory), "the bag does not open");
    m_harness.frames(20); // the bar slides up
  }

  void show_item(const std::string& item)
  {
    auto inventory = m_game.content().get<Component::Inventory>("Game", "inventory");
    const std::size_t index = m_game.item_index(item);
    for (int i = 0; i < 20 && index < inventory->position(); ++i)
      tap_on("Left_arrow", in_bag());
    const std::size_t shown = Component::Inventory::visible_items(System::interface_scale(m_harness.content()));
    for (int i = 0; i < 20 && index >= inventory->position() + shown; ++i)
      tap_on("Right_arrow", in_bag());
    m_harness.frames(10);
  }

  Player_support m_game;
};

} // namespace

std::unique_ptr<Player> make_touch_player(Frame_harness& harness)
{
  return std::make_unique<Touch_player>(harness);
}

} // namespace Tavlin::Test
