#pragma once

#include <Tavlin/Utils/event.hpp>

#include <cstdint>
#include <string>

namespace Tavlin
{

// The family of labels printed on a controller's four face buttons.
enum class Gamepad_labels : std::int32_t
{
  NO_LABEL,
  NINTENDO,
  XBOX,
  PLAYSTATION
};
// How many families there are, the values above: the configuration keeps a
// controller's as its number, and one past the last names none.
inline constexpr std::int32_t gamepad_label_families = static_cast<std::int32_t>(Gamepad_labels::PLAYSTATION) + 1;

// A controller's identity: its model ("vendor:product" in decimal), its name,
// its label family and whether the bottom face button confirms (true) or the
// right one does (false).
struct Gamepad_info
{
  // A connected controller: the labels and the confirm button are guessed
  // from its name.
  Gamepad_info(std::uint16_t vendor, std::uint16_t product, const std::string& name);
  // A controller read back from the configuration.
  Gamepad_info(const std::string& id, Gamepad_labels labels, bool ok_down);

  std::string id;
  std::string name;
  Gamepad_labels labels;
  bool ok_down;
};

// The text or image name to show for a face button (NORTH, EAST, SOUTH,
// WEST); empty for other values and for controllers without labels.
const std::string& gamepad_label(const Gamepad_info& info, Event_value value);

} // namespace Tavlin
