#pragma once

#include "support/frame_harness.hpp"

#include <memory>
#include <span>
#include <string>

namespace Tavlin::Test
{

// A player of a game run by the whole-engine harness, in one input mode. Each
// call gives the input a player would give for one deed and runs frames until
// the engine has taken it, failing the test when it does not. Every target is
// named as the store names it: the entity of a room object or character, of an
// inventory item, of a dialog choice, of a code lock button, of a menu item.
// Positions are read from the store as drawn, never written into the test.
class Player
{
public:
  explicit Player(Frame_harness& harness)
    : m_harness(harness)
  {
  }
  virtual ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // "mouse", "touchscreen" or "gamepad", as Interface:source names the mode.
  virtual std::string mode() const = 0;

  // Walks the player character to a point of the room, in room coordinates.
  virtual void walk_to(double x, double y) = 0;
  // One of the verbs of a room object or character (or its one action when
  // it has no verbs: an exit, a door).
  virtual void act(const std::string& target, const std::string& verb) = 0;
  // Opens the action selector on a room object or character and leaves it open.
  virtual void open_verbs(const std::string& target) = 0;
  // One of the verbs of a character, chosen by pointing at one of its
  // pictures as drawn (its head), whatever else there takes the pointer:
  // the mouse rests there until the character's name shows, then clicks;
  // a finger taps there. A controller points at no picture: it chooses the
  // character among those near the player.
  virtual void act_on_part(const std::string& target, const std::string& part, const std::string& verb) = 0;
  // An inventory item used on a room object or combined with another item.
  virtual void use(const std::string& item, const std::string& target) = 0;
  // An inventory item held and an exit of the room pointed at, at each of
  // the interface sizes in turn: the exit's name shows, by it or on the
  // bag's tab; then the item is put down again and the player stays in the
  // room. A controller holds an item only inside the bag, where no exit is
  // pointed at.
  virtual void point_at_exit_holding(const std::string& item, const std::string& exit, std::span<const int> sizes) = 0;
  // A dialog choice on screen.
  virtual void choose(const std::string& choice) = 0;
  // A button of the code lock on screen.
  virtual void press_code(const std::string& button) = 0;
  // Closes the window on screen (a notice seen up close).
  virtual void dismiss_window() = 0;
  // Skips the cutscene that is playing.
  virtual void skip_cutscene() = 0;
  // Opens the game's menu from the room.
  virtual void open_menu() = 0;
  // Escape as the device gives it (the key, the device's back key, Start),
  // whatever is on screen.
  virtual void escape() = 0;
  // An item of the menu on screen (a row, a slot, a confirmation button).
  virtual void menu_choose(const std::string& item) = 0;

protected:
  Frame_harness& m_harness;
};

std::unique_ptr<Player> make_mouse_player(Frame_harness& harness);
// The mouse moved onto an entity's picture as drawn (a room object, a verb
// of the selector), where nothing drawn above it takes the pointer, with no
// click; the point it rests on. Throws when the picture is not on screen.
Point point_at(Frame_harness& harness, const std::string& entity);
std::unique_ptr<Player> make_touch_player(Frame_harness& harness);
std::unique_ptr<Player> make_gamepad_player(Frame_harness& harness);

// One play of a whole game: by a player of one mode, in one language; the
// name goes into its screenshots' names.
struct Game_run
{
  const char* name;
  std::unique_ptr<Player> (*make)(Frame_harness&);
  const char* locale;
};

} // namespace Tavlin::Test
