#pragma once

#include "support/fatal.hpp"
#include "support/frame_harness.hpp"

#include <Packer.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

using Action_handle = std::shared_ptr<Component::Action>;
using Seconds = Component::Simple<double>;
using Text = Component::Simple<std::string>;

// A store with the engine's start components, the clock and the logic, in
// the idle status, with the player "hero". The time system writes the clock
// at the end of a frame, so the logic of a frame sees the time at which the
// previous frame ended: after n frames of d seconds it has seen (n - 1) d.
class Logic_world : public testing::Test
{
protected:
  Logic_world()
  {
    h.add<System::Time>();
    status()->pop();
    c.set<Text>("Player", "name", "hero");
  }

  std::shared_ptr<Component::Status> status() { return c.get<Component::Status>(GAME_STATUS); }

  // Stores the action and launches it.
  Action_handle running(const std::string& entity, const std::vector<std::string>& steps)
  {
    auto action = h.action(entity, steps);
    action->launch();
    return action;
  }

  // A game whose packages hold these rooms, empty: the rooms that a load
  // step may ask for.
  static void game_with_rooms(const std::vector<std::string>& rooms)
  {
    Pack::Package_set packages;
    for (const std::string& room : rooms)
      packages.add_file("data/rooms/" + room + ".yaml", {'{', '}'});
    Packaged_asset_manager::served().adopt("logic-rooms/", packages.finish());
  }

  // Makes the action the player's.
  void give_player(const Action_handle& action)
  {
    c.set<Component::Variable>("Character", "action", action);
  }

  // Takes the signal away, so that the next frame can emit it afresh.
  bool took(const std::string& entity, const std::string& component = "signal")
  {
    return c.receive(entity, component);
  }

  Frame_harness h;
  Content& c = h.content();
  System::Logic& logic = h.add<System::Logic>();
};

} // namespace Tavlin::Test
