#pragma once

#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// The control system over a room drawn in code, with stand-ins for the
// images that the in-game interface makes (selector labels and buttons,
// dialog choices, menu buttons, the inventory's arrows), each a box.
class Pointer_world : public testing::Test
{
protected:
  using Text = Component::Simple<std::string>;

  // The fixture is a packed game, or none.
  explicit Pointer_world(Input_mode mode = Input_mode::mouse, const std::string& fixture = "")
    : h(fixture)
  {
    store_input_components(c, mode);
    set_status(c, Status::idle);
    control.init();
    for (const char* verb : {"look", "move", "take", "inventory", "use", "combine", "goto"})
      h.action(std::string("Default_") + verb, {});
    h.action("Bag_empty", {});
    c.set<Component::Inventory>("Game", "inventory");
  }

  // A picture at (x, y), its top-left corner there (origin 0, 0).
  std::shared_ptr<Component::Image> image(const std::string& entity, double x, double y, int w,
                                          int height, int z = 0, bool interface = false,
                                          Collision_type collision = Collision_type::BOX)
  {
    auto picture = c.set<Component::Image>(entity, "image", image_core(w, height), z, collision);
    c.set<Component::Absolute_position>(entity, "position", Point(x, y), interface);
    return picture;
  }
  // An interface picture.
  std::shared_ptr<Component::Image> button(const std::string& entity, double x, double y, int w = 100,
                                           int height = 50, int z = 10)
  {
    return image(entity, x, y, w, height, z, true);
  }
  // A room object with its picture; a state beginning with "inventory" means carried.
  std::shared_ptr<Component::Image> object(const std::string& entity, double x, double y,
                                           const std::string& state = "", int w = 100, int height = 100)
  {
    c.set<Text>(entity, "name", entity);
    c.set<Text>(entity, "state", state);
    return image(entity, x, y, w, height);
  }
  void exit(const std::string& entity, double x, double y)
  {
    object(entity, x, y);
    c.set<Component::Boolean>(entity + "_goto", "right", true);
  }
  void carry(const std::string& entity, double x = 0, double y = 960)
  {
    object(entity, x, y, "inventory", 80, 80);
    c.get<Component::Inventory>("Game", "inventory")->add(entity);
  }

  void point(double x, double y) { c.get<Component::Position>(CURSOR_POSITION)->set(Point(x, y)); }
  // A click at the point, handled in one frame.
  void click(double x, double y)
  {
    point(x, y);
    c.emit("Cursor", "clicked");
    h.frame();
  }
  void hover(double x, double y)
  {
    point(x, y);
    h.frame();
  }

  void status(Status s) { set_status(c, s); }
  std::string stack() { return c.get<Component::Status>(GAME_STATUS)->str_value(); }
  std::string text(const std::string& entity, const std::string& component)
  {
    return c.value<Text>(entity, component, "<none>");
  }
  bool has(const std::string& entity, const std::string& component)
  {
    return c.request<Component::Base>(entity, component) != nullptr;
  }
  // The entity of the action that the player triggered, "<none>" without any.
  std::string triggered()
  {
    auto variable = c.request<Component::Variable>("Character", "triggered_action");
    return variable ? variable->get()->entity() : "<none>";
  }
  Frame_harness h;
  Content& c = h.content();
  System::Control& control = h.add<System::Control>();
};

} // namespace Tavlin::Test
