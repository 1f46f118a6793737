#pragma once

#include "System/pointer_world.hpp"

#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <string>
#include <utility>

namespace Tavlin::Test
{

// The control system in gamepad mode, fed what the input system makes of a
// controller: face-button signals, shoulder switches and stick moves. The
// player "hero" stands at (1000, 500).
class Gamepad_world : public Pointer_world
{
protected:
  Gamepad_world()
    : Pointer_world(Input_mode::gamepad)
  {
    c.set<Text>("Player", "name", "hero");
    c.set<Component::Absolute_position>("hero_body", "position", Point(1000, 500), false);
    // What the input system makes at its start.
    c.set<Component::Simple<Vector>>(STICK_DIRECTION, "Stick", "direction", Vector(0, 0));
  }

  // A room object seen from (x, 500) with its label above it.
  void near(const std::string& entity, double x)
  {
    object(entity, x, 400);
    c.set<Component::Absolute_position>(entity, "view", Point(x, 500), false);
    c.set<Component::Absolute_position>(entity, "label", Point(x, 350), false);
  }

  // Enters the status from idle, as the player does: its set-up comes with
  // the next frame.
  void enter(Status entered)
  {
    status(Status::idle);
    h.frame();
    status(entered);
  }
  // One frame with a face button ("move", "take", "look", "inventory").
  void press(const std::string& key)
  {
    c.emit("Action", key);
    h.frame();
  }
  void shoulder(bool right)
  {
    c.set<Component::Boolean>("Switch", "right", right);
    h.frame();
  }
  // One frame in which the stick takes the direction, as the input system
  // reports it: a change is a move.
  void stick(double x, double y)
  {
    auto direction = c.get<Component::Simple<Vector>>(STICK_DIRECTION);
    if (direction->value() != Vector(x, y))
    {
      direction->set(Vector(x, y));
      c.emit("Stick", "moved");
    }
    h.frame();
  }
  // The active controller, confirming with its bottom or its right button.
  void controller(bool ok_down)
  {
    c.set<Text>("Gamepad", "id", "Gamepad(1:2)");
    c.set<Component::Simple<Gamepad_info>>("Gamepad(1:2)", "gamepad", Gamepad_info("1:2", Gamepad_labels::XBOX, ok_down));
  }
  // Whether the choice's feedback played (and forgets it).
  bool clicked_and_rumbled()
  {
    const bool clicked = c.receive("Click", "play_sound");
    const bool rumbled = rumbled_once();
    return clicked && rumbled;
  }
  bool rumbled_once()
  {
    auto rumble = c.request<Component::Pair<double, double>>("Gamepad", "rumble");
    if (!rumble)
      return false;
    EXPECT_EQ(rumble->value(), std::pair(0.05, 0.05));
    c.remove("Gamepad", "rumble");
    return true;
  }
  bool quiet() { return !c.signal("Click", "play_sound") && !has("Gamepad", "rumble"); }
  void set_text(const std::string& entity, const std::string& component, const std::string& value)
  {
    c.set<Text>(entity, component, value);
  }
  Component::Inventory& inventory() { return *c.get<Component::Inventory>("Game", "inventory"); }
};

} // namespace Tavlin::Test
