#pragma once

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>

#include <string>

namespace Tavlin::Test
{

// The engine's components that a save reads and writes, as the engine
// stores them at start-up, in a room called hall of a game that declares
// three achievements.
inline void prepare_save_store(Content& content)
{
  using Real = Component::Simple<double>;
  using Text = Component::Simple<std::string>;
  content.set<Real>(CLOCK_SAVED_TIME, "Clock", "saved_time", 100.0);
  content.set<Real>(CLOCK_TIME, "Clock", "time", 30.0);
  content.set<Real>(CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 5.5);
  content.set<Component::Absolute_position>(CAMERA_POSITION, "Camera", "position", Point(0, 0), false);
  content.set<Component::Inventory>("Game", "inventory");
  content.set<Text>("Game", "current_room", "hall");
  content.set<Text>("Game", "current_room_name", "Great hall");
  content.set<Text>("Player", "name", "hero");
  content.set<Component::Vector>("Achievements", "list", std::vector<std::string>{"first", "second", "third"});
}

} // namespace Tavlin::Test
