#include "e2e/player_support.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;

// Near enough to a point walked to, in room pixels.
constexpr double arrived_x = 40;
constexpr double arrived_y = 25;
// Frames without getting nearer before a walk tries another way.
constexpr int stuck_frames = 45;
// The logic stretches the stick's direction by these before it walks.
constexpr double walk_stretch_x = 1.22;
constexpr double walk_squash_y = 1.41;

// A player with a game controller: the stick walks, the shoulders switch
// among the objects near the player character and along the bag, the face
// buttons act, Start opens the menu and skips.
class Gamepad_player : public Player
{
public:
  explicit Gamepad_player(Frame_harness& harness)
    : Player(harness)
    , m_game(harness, "Gamepad player")
  {
  }

  std::string mode() const override { return "gamepad"; }

  void walk_to(double x, double y) override
  {
    m_game.wait_for_control();
    // The stick walks straight ahead: where something stands in the way,
    // the player steps aside, down then up, and heads for the point again.
    for (double aside : {0.0, 1.0, -1.0, 2.0, -2.0})
    {
      if (aside != 0)
        side_step(aside);
      if (head_for(x, y))
        break;
    }
    lean(0, 0);
    m_harness.frame();
    const std::string player = m_game.player();
    m_game.require(m_harness.wait_until([&] { return !m_game.content().request<Component::Base>(player, "path"); },
                                        deed_limit),
                   "the walk to " + std::to_string(x) + " never ends");
  }

  void act(const std::string& target, const std::string& verb) override
  {
    m_game.wait_for_control();
    const std::string deed = target + " (" + verb + ")";
    if (m_game.carried(target))
    {
      open_bag();
      select_item(target);
      // In the bag the top button uses an item and the right one looks at it.
      m_game.require(verb == "look" || verb == "use", "no button for " + verb + " in the bag");
      press(verb == "look" ? SDL_CONTROLLER_BUTTON_B : SDL_CONTROLLER_BUTTON_Y);
      return m_game.taken(deed);
    }
    select_near(target);
    press(SDL_CONTROLLER_BUTTON_B);
    if (m_game.status() == Tavlin::Status::action)
      press(verb_button(verb));
    m_game.taken(deed);
  }

  void open_verbs(const std::string& target) override
  {
    m_game.wait_for_control();
    select_near(target);
    press(SDL_CONTROLLER_BUTTON_B);
    m_game.require(m_game.status() == Tavlin::Status::action, target + " offers no verbs");
  }

  void act_on_part(const std::string& target, const std::string&, const std::string& verb) override
  {
    act(target, verb);
  }

  void use(const std::string& item, const std::string& target) override
  {
    m_game.wait_for_control();
    const std::string deed = item + " on " + target;
    if (m_game.carried(target))
    {
      // Held with the left button, then given to the other item.
      open_bag();
      select_item(item);
      press(SDL_CONTROLLER_BUTTON_X);
      m_game.require(m_game.wait_status(Tavlin::Status::object), item + " is not held");
    }
    else
    {
      select_near(target);
      press(SDL_CONTROLLER_BUTTON_B);
      m_game.require(m_game.status() == Tavlin::Status::action, target + " offers no verbs");
      press(SDL_CONTROLLER_BUTTON_A);
      m_game.require(m_game.wait_status(Tavlin::Status::object), "the bag does not open for " + target);
    }
    select_item(m_game.carried(target) ? target : item);
    press(confirm());
    m_game.taken(deed);
  }

  // Held by a controller, an item is given to another in the bag: nothing
  // of the room is pointed at meanwhile.
  void point_at_exit_holding(const std::string&, const std::string&, std::span<const int>) override {}

  void choose(const std::string& choice) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::dialog), "no dialog choices on screen");
    const int wanted = static_cast<int>(m_game.choice_index(choice));
    auto highlighted = [&] { return m_game.content().value<Component::Simple<int>>("Interface", "active_dialog_item", 0); };
    for (int i = 0; i < 10 && highlighted() != wanted; ++i)
      press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    m_game.require(highlighted() == wanted, "the choice \"" + choice + "\" cannot be highlighted");
    press(confirm());
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::dialog; }),
                   "the choice \"" + choice + "\" is not taken");
  }

  void press_code(const std::string& button) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_code), "no code lock on screen");
    auto code = m_game.content().get<Component::Code>("Game", "code");
    const auto& buttons = code->buttons();
    const auto found =
      std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.value == button; });
    m_game.require(found != buttons.end(), "the lock has no button " + button);
    // The highlight steps to the neighbouring button, a column or a row at a time.
    for (std::size_t step = 0; step < 2 * buttons.size(); ++step)
    {
      const int dx = sign(found->x - code->xmin());
      const int dy = sign(found->y - code->ymin());
      if (dx == 0 && dy == 0)
        break;
      lean(dx, dx != 0 ? 0 : dy);
      m_harness.frame();
      lean(0, 0);
      m_harness.frame();
    }
    m_game.require(found->x == code->xmin() && found->y == code->ymin(),
                   "the highlight does not reach the button " + button);
    press(confirm());
  }

  void dismiss_window() override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_window), "no window on screen");
    press(SDL_CONTROLLER_BUTTON_A);
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::in_window; }),
                   "the window stays");
  }

  void skip_cutscene() override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::cutscene), "no cutscene playing");
    // The first press asks to press again.
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_START);
    m_game.require(m_harness.wait_until([&] { return m_game.status() != Tavlin::Status::cutscene; }),
                   "the cutscene is not skipped");
  }

  void open_menu() override
  {
    m_game.wait_for_control();
    escape();
    m_game.require(m_game.wait_status(Tavlin::Status::in_menu), "the menu does not open");
  }

  void escape() override { press(SDL_CONTROLLER_BUTTON_START); }

  void menu_choose(const std::string& item) override
  {
    m_game.require(m_game.wait_status(Tavlin::Status::in_menu), "no menu on screen");
    auto& c = m_game.content();
    auto selected = [&] { return c.value<Text>("Interface", "gamepad_active_menu_item", ""); };
    m_game.require(m_harness.wait_until([&] { return !selected().empty(); }, 60),
                   "the menu offers nothing to the controller");
    // Down the menu until the item is selected, round once at most.
    const std::string first = selected();
    const std::vector<std::string> names = menu_item_entities(item);
    while (std::find(names.begin(), names.end(), selected()) == names.end())
    {
      lean(0, 1);
      m_harness.frame();
      lean(0, 0);
      m_harness.frame();
      m_game.require(selected() != first, "the menu has no item " + item);
    }
    press(confirm());
  }

private:
  static int sign(int value) { return (value > 0) - (value < 0); }

  // Leans the stick towards the point until the player is there (true) or
  // gets no nearer.
  bool head_for(double x, double y)
  {
    double best = std::numeric_limits<double>::infinity();
    int stuck = 0;
    double aim_x = 0;
    double aim_y = 0;
    for (int frame = 0; frame < deed_limit; ++frame)
    {
      const Point at = m_game.player_at();
      const double dx = x - at.x();
      const double dy = y - at.y();
      if (std::abs(dx) < arrived_x && std::abs(dy) < arrived_y)
        return true;
      const double distance = std::hypot(dx, dy);
      if (distance < best - 1)
      {
        best = distance;
        stuck = 0;
      }
      else if (++stuck > stuck_frames)
        return false;
      // The stick leans so that the walk, once stretched, heads for the point.
      double sx = dx / walk_stretch_x;
      double sy = dy * walk_squash_y;
      const double length = std::hypot(sx, sy);
      sx /= length;
      sy /= length;
      if (std::hypot(sx - aim_x, sy - aim_y) > 0.15)
      {
        lean(sx, sy);
        aim_x = sx;
        aim_y = sy;
      }
      m_harness.frame();
    }
    return false;
  }

  // A few steps down (positive) or up (negative), as far as the ground goes.
  void side_step(double way)
  {
    lean(0, way > 0 ? 1 : -1);
    m_harness.frames(static_cast<int>(20 * std::abs(way)));
    lean(0, 0);
    m_harness.frame();
  }

  static SDL_GameControllerButton verb_button(const std::string& verb)
  {
    if (verb == "move")
      return SDL_CONTROLLER_BUTTON_Y;
    if (verb == "take")
      return SDL_CONTROLLER_BUTTON_X;
    if (verb == "inventory")
      return SDL_CONTROLLER_BUTTON_A;
    return SDL_CONTROLLER_BUTTON_B;
  }

  // The button that confirms on this controller: the bottom one, or the
  // right one for controllers that confirm there.
  SDL_GameControllerButton confirm()
  {
    auto& c = m_game.content();
    auto active = c.request<Text>("Gamepad", "id");
    const bool bottom = !active || c.value<Component::Simple<Gamepad_info>>(active->value(), "gamepad").ok_down;
    return bottom ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_B;
  }

  void press(SDL_GameControllerButton button) { m_harness.press_button(button); }

  // The stick held at a direction, (0, 0) at rest.
  void lean(double x, double y)
  {
    auto& pad = m_harness.controller();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(std::lround(x * 32767)));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::lround(y * 32767)));
  }

  // Makes a room object the selected one among those near the player,
  // walking up to it first when it is not near.
  void select_near(const std::string& target)
  {
    auto& c = m_game.content();
    m_game.come_near(target, *this);
    auto selected = [&] { return c.value<Text>("Interface", "active_object", ""); };
    const std::size_t count = m_game.near_objects().size();
    for (std::size_t i = 0; i < count && selected() != target; ++i)
      press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    m_game.require(selected() == target, target + " cannot be selected");
  }

  void open_bag()
  {
    press(SDL_CONTROLLER_BUTTON_A);
    m_game.require(m_game.wait_status(Tavlin::Status::in_inventory), "the bag does not open");
  }

  // Moves along the bag until the item is the active one.
  void select_item(const std::string& item)
  {
    auto& c = m_game.content();
    const std::size_t wanted = m_game.item_index(item);
    auto active = [&] { return c.value<Text>("Interface", "active_object", ""); };
    for (int i = 0; i < 30 && active() != item; ++i)
    {
      const std::string now = active();
      m_game.require(!now.empty(), "no item is active in the bag");
      press(m_game.item_index(now) < wanted ? SDL_CONTROLLER_BUTTON_RIGHTSHOULDER
                                            : SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    }
    m_game.require(active() == item, item + " cannot be made active");
  }

  Player_support m_game;
};

} // namespace

std::unique_ptr<Player> make_gamepad_player(Frame_harness& harness)
{
  return std::make_unique<Gamepad_player>(harness);
}

} // namespace Tavlin::Test
