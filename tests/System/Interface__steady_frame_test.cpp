#include "System/interface_world.hpp"

#include <Tavlin/Component/Inventory.hpp>

#include <set>

namespace Tavlin::Test
{
namespace
{

// Every component of the store, by identity.
std::set<const Component::Base*> components(const Content& content)
{
  std::set<const Component::Base*> out;
  for (const auto& map : content)
    for (const auto& [id, component] : map)
      out.insert(component.get());
  return out;
}

using Steady_frame = Interface_world;

// Gamepad play at rest near two objects, twelve items carried, notifications
// up: once everything has settled, a frame of the interface stores nothing.
TEST_F(Steady_frame, stores_no_new_component)
{
  mode(Input_mode::gamepad);
  for (const auto& [o, x] : {std::pair{"lamp", 600.0}, std::pair{"vase", 1200.0}})
  {
    c().set<Text>(o, "name", o);
    c().set<Text>(o, "state", "none");
    c().set<Component::Absolute_position>(o, "label", Point(x, 400), false);
  }
  c().set<Component::Vector>("Interface", "active_objects", std::vector<std::string>{"lamp", "vase"});
  c().set<Text>("Interface", "active_object", "lamp");
  auto bag = c().get<Component::Inventory>("Game", "inventory");
  for (int i = 0; i < 12; ++i)
  {
    const std::string item = "i" + std::to_string(i);
    c().set<Component::Image>(item, "image", 40, 40, 100, 100, 100, 255);
    bag->add(item);
  }
  for (int n = 0; n < 3; ++n)
    c().set<Text>("Notification_" + std::to_string(n), "notification", "Note " + std::to_string(n));
  h.frames(60);

  const auto before = components(c());
  ui.run();
  for (const Component::Base* component : components(c()))
    EXPECT_TRUE(before.count(component)) << component->entity() << ":" << component->component();
}

} // namespace
} // namespace Tavlin::Test
