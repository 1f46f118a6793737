#pragma once

#include <array>
#include <string>

namespace Tavlin::Config
{

// The interface scale setting divided by 6; 1.0 until the configuration is read.
extern double interface_scale;

// Marks "no value" in integer settings and data.
constexpr int no_value = 2147483647;

inline const std::array<std::string, 7> possible_actions
  = {"look", "move", "take", "inventory", "use", "combine", "goto"};

inline const std::array<std::string, 6> save_ids = {"auto", "1", "2", "3", "4", "5"};

} // namespace Tavlin::Config
