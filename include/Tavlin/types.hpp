#pragma once

#include <cstdint>

namespace Tavlin
{

// The game's status; the stack of them is Component::Status.
enum class Status : int
{
  idle,
  cutscene,
  pause,
  locked,
  action,
  inventory_action,
  dialog,
  object,
  in_inventory,
  in_menu,
  in_window,
  in_code
};

// The two clocks of the game. The world's reads the game's time less the
// time spent in menus: everything of the game's world (actions' timed items,
// talk, moves, camera effects, sprites, walking) stands still under a menu
// and goes on afterwards with the time it had left. The interface's (menus,
// notifications, the cursor, the selector, music) goes on under a menu.
// Neither counts the pause.
enum class Timeline : int
{
  world,
  interface
};

enum class Input_mode : int
{
  mouse,
  touchscreen,
  gamepad
};

// How the pointer hits an image.
enum class Collision_type : int
{
  PIXEL_PERFECT,
  BOX,
  UNCLICKABLE
};

// Where an action of the action selector stands around the selector's
// centre; also the way its anchor wriggles.
enum class Button_orientation : std::int32_t
{
  UP_NEAR,
  RIGHT_NEAR,
  DOWN_NEAR,
  LEFT_NEAR,
  UP_FAR,
  LEFT_AT_UPPER_RIGHT,
  RIGHT_AT_LOWER_RIGHT,
  DOWN_FAR,
  RIGHT_AT_LOWER_LEFT,
  LEFT_AT_UPPER_LEFT,
  LEFT_WIDE,
  RIGHT_WIDE,
  UP_AT_UPPER_LEFT,
  DOWN_AT_UPPER_RIGHT,
  UP_AT_LOWER_LEFT,
  DOWN_AT_LOWER_RIGHT
};

// The interface's own enumerations; System::Interface names them as its
// members (System::Interface::Label_type and so on).
namespace Interface_types
{

// A label's end caps, text margin and placement around its anchor.
enum class Label_type : std::int32_t
{
  PLAIN,
  BUTTON,
  OPEN,
  OPEN_LEFT,
  OPEN_RIGHT,
  RIGHT_SIDE,
  LEFT_SIDE,
  GOTO_LEFT,
  GOTO_RIGHT
};

// How a label appears.
enum class Animation_style : std::int32_t
{
  NONE,
  POP,
  FADE,
  FADE_LABEL,
  ZOOM
};

// The variant of the action selector.
enum class Selector_type : std::int32_t
{
  NO_SELECTOR,
  GAMEPAD_IDLE,
  OK_CANCEL,
  OK_CONTINUE,
  ACTION_CHOICE,
  INVENTORY_CHOICE,
  GAMEPAD_INVENTORY
};

} // namespace Interface_types

} // namespace Tavlin
