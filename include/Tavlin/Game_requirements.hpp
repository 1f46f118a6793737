#pragma once

#include <string_view>
#include <vector>

namespace Tavlin
{

// A key of data/init.yaml that the engine reads; a required one must be
// there, an optional one may be left out.
struct Init_key
{
  std::string_view key;
  bool required;
  // The folder of the pictures the key names, "images/interface"; empty
  // for a key that names no picture.
  std::string_view pictures = {};
};

// Every key of data/init.yaml that the engine reads, in the order an author
// meets them in the sample game.
const std::vector<Init_key>& init_keys();

// Every text id that the engine looks up itself (menus, notifications,
// labels of the interface): each game's init file gives them in its `text`
// list.
const std::vector<std::string_view>& interface_text_ids();

// The text ids among them that a game may leave out: the values of the
// settings, which the menus then show by their ids, and the reasons a save
// failed, which the engine then gives in English.
const std::vector<std::string_view>& optional_interface_text_ids();

// The text ids among them whose `icon` the menus show beside the text.
const std::vector<std::string_view>& interface_icon_ids();

} // namespace Tavlin
