#pragma once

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

} // namespace Tavlin
