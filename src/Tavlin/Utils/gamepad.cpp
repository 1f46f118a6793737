/*
 * Chooses the button labels of a gamepad from its name and looks up the label of a button. A newly
 * described pad gets its family and its ok_down from labels_from_name, while a saved one is given
 * both directly, without a look at its name. gamepad_label then uses the family alone.
 */
#include <Tavlin/Utils/gamepad.hpp>

#include <Tavlin/Utils/string.hpp>

#include <array>
#include <map>
#include <utility>

namespace Tavlin
{

namespace
{

// Case-sensitive on purpose: the names come from the mapping database,
// which spells the makers consistently.
std::pair<Gamepad_labels, bool> labels_from_name(const std::string& name)
{
  // The first test that holds decides, so a name with both "Steam" and "PS4" gets the XBOX labels.
  if (contains(name, "Xbox") || contains(name, "Steam"))
    return {Gamepad_labels::XBOX, true};
  if (startswith(name, "Nintendo") || startswith(name, "8BitDo"))
    return {Gamepad_labels::NINTENDO, false};
  for (const char* word : {"PlayStation", "PS2", "PS3", "PS4", "PS5", "PSX"})
    if (contains(name, word))
      return {Gamepad_labels::PLAYSTATION, true};
  return {Gamepad_labels::NO_LABEL, true};
}

using Label_table = std::map<Event_value, std::string>;

const Label_table& label_table(Gamepad_labels labels)
{
  // The position in the array is the number of the family, so the order has to match
  // Gamepad_labels; the assertion below compares only the counts.
  static const std::array tables = {
    Label_table{},
    Label_table{{Event_value::NORTH, "X"}, {Event_value::EAST, "A"}, {Event_value::SOUTH, "B"},
                {Event_value::WEST, "Y"}},
    Label_table{{Event_value::NORTH, "Y"}, {Event_value::EAST, "B"}, {Event_value::SOUTH, "A"},
                {Event_value::WEST, "X"}},
    Label_table{{Event_value::NORTH, "Playstation_triangle"},
                {Event_value::EAST, "Playstation_circle"},
                {Event_value::SOUTH, "Playstation_cross"},
                {Event_value::WEST, "Playstation_square"}}};
  static_assert(std::tuple_size_v<decltype(tables)> == gamepad_label_families, "one table for each family");
  auto index = static_cast<std::size_t>(labels);
  // A number beyond the tables gets the first, empty one, and so no labels.
  return index < tables.size() ? tables[index] : tables[0];
}

} // namespace

// The id joins both numbers in decimal: 0x10 and 0x20 give "16:32".
Gamepad_info::Gamepad_info(std::uint16_t vendor, std::uint16_t product, const std::string& name)
  : id(std::to_string(vendor) + ":" + std::to_string(product))
  , name(name)
{
  std::tie(labels, ok_down) = labels_from_name(name);
}

Gamepad_info::Gamepad_info(const std::string& id, Gamepad_labels labels, bool ok_down)
  : id(id)
  , name("Saved controller")
  , labels(labels)
  , ok_down(ok_down)
{
}

const std::string& gamepad_label(const Gamepad_info& info, Event_value value)
{
  // Static, like the tables, so that the returned reference outlives the call.
  static const std::string none;
  const Label_table& table = label_table(info.labels);
  auto found = table.find(value);
  return found == table.end() ? none : found->second;
}

} // namespace Tavlin
