#pragma once

#include <array>
#include <string>

namespace Tavlin::Config
{

// Marks "no value" in integer settings and data.
constexpr int no_value = 2147483647;

inline const std::array<std::string, 7> possible_actions
  = {"look", "move", "take", "inventory", "use", "combine", "goto"};

inline const std::array<std::string, 6> save_ids = {"auto", "1", "2", "3", "4", "5"};

// The entries of the exit menu, top to bottom; each opens the menu of its name.
inline const std::array<std::string, 7> exit_menu_items
  = {"Phone", "Settings", "Controls", "New_game", "Load", "Save", "Quit"};

// The rows of the settings menu, top to bottom.
inline const std::array<std::string, 6> settings_menu_items = {
  "Language", "Fullscreen", "Interface_scale", "Text_speed", "Music_volume", "Sound_volume"};

// The text speeds of the settings, by the interface text that names each,
// in the order the settings menu steps through them: the speed is the
// dialog system's (Dialog:speed); no other keeps the timing of talk.
struct Dialog_speed
{
  const char* text;
  int speed;
};
inline constexpr std::array<Dialog_speed, 3> dialog_speeds = {{{"Slow", 18}, {"Medium_speed", 12}, {"Fast", 9}}};
// The speed of a new player, Medium.
inline constexpr const Dialog_speed& default_dialog = dialog_speeds[1];
inline constexpr int default_dialog_speed = default_dialog.speed;

// The interface sizes of the settings, by the interface text that names
// each, in the order the settings menu steps through them. The setting
// (Interface:scale) is the size in sixths of the normal one, at which the
// interface is drawn at scale 1; the line limit is the widest a line of talk
// is written at that size, in logical pixels (half the screen at Small).
struct Interface_size
{
  const char* text;
  int setting;
  int line_limit;
};
inline constexpr std::array<Interface_size, 4> interface_sizes
  = {{{"Tiny", 4, 633}, {"Small", 6, 960}, {"Large", 9, 1440}, {"Huge", 12, 1632}}};
// The normal size, Small: the interface at scale 1, a new player's size.
inline constexpr const Interface_size& normal_interface = interface_sizes[1];
inline constexpr int normal_interface_size = normal_interface.setting;
// The largest scale the panels over the room (the bag's bar, notices, the
// dialog choices) are drawn at, Large's: at Huge they would take the room
// from the scene they belong to.
inline constexpr double largest_panel_scale = double(interface_sizes[2].setting) / normal_interface_size;

// The interface size of a setting; null for a value that is none.
constexpr const Interface_size* interface_size_of(long long setting)
{
  for (const Interface_size& size : interface_sizes)
    if (size.setting == setting)
      return &size;
  return nullptr;
}

// The volumes of the music and of the sounds: settings of whole steps from
// silence to full, which the settings menu shows in percent.
inline constexpr int volume_steps = 10;
inline constexpr int volume_step_percent = 100 / volume_steps;
// The level that a volume setting plays at, from 0 to 1.
constexpr double volume_level(int setting)
{
  return setting / double(volume_steps);
}

// The menus whose texts are made again when the language changes.
inline const std::array<std::string, 6> menus
  = {"Exit", "Phone", "Settings", "Controls", "Load", "Save"};

} // namespace Tavlin::Config
