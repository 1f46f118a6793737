#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace Tavlin
{

// The sections of entities that a room and data/init.yaml may list, each a
// folder data/<section>/ of documents. Wherever every section is read, they
// come in this order, whatever their order in the file: an entity may rely
// on those of earlier sections.
inline constexpr std::array<const char*, 12> entity_sections
  = {"sounds", "scenery", "musics", "objects", "texts", "integers", "windows",
     "dialogs", "characters", "animations", "codes", "actions"};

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

// A text id that the engine looks up itself (menus, notifications, labels
// of the interface): each game's init file gives it in its `text` list.
struct Interface_text
{
  std::string_view id;
  // A game may leave it out: the values of the settings, which the menus
  // then show by their ids, and the engine's messages, which it then gives
  // in English.
  bool optional = false;
  // The menus show the text's `icon` beside it.
  bool icon = false;
};

// Every interface text, in the order of the sample game's list.
const std::vector<Interface_text>& interface_texts();

// What the engine takes for an optional key that a document leaves out; the
// author's reference gives each in its tables.
namespace Key_defaults
{
// data/init.yaml
inline constexpr bool no_menu = false;
// The headings of a menu's table: white, as the rest of its text.
inline constexpr std::string_view menu_heading_color = "FFFFFF";
// Objects
inline constexpr double reach_factor = 1.0;
// Characters and their skins
inline constexpr bool uses_secondary_ground_map = false;
inline constexpr std::string_view character_state = "default";
inline constexpr int mouth_size = 11;
inline constexpr int walk_steps = 8;
inline constexpr int head_move_radius = 4;
// Dialog choices
inline constexpr bool choice_displayed = true;
// Drawn texts
inline constexpr std::string_view text_color = "000000";
// Animations: ticks of 1/12 s a frame lasts
inline constexpr int frame_duration = 1;
} // namespace Key_defaults

} // namespace Tavlin
