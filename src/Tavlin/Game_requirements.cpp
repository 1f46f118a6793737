/*
 * Holds what a game has to bring along: the keys its init file may or must have, and the texts
 * that the engine shows in its interface. Both are constant tables built on the first call and
 * handed out by reference, so callers share one copy. The keys stand in one fixed list, while the
 * texts are put together from fixed entries and the names in two tables of Config. Nothing is
 * checked here; the tables just say what there is to look for.
 */
#include <Tavlin/Game_requirements.hpp>

#include <Tavlin/Config.hpp>

namespace Tavlin
{

// The flag after a key says whether it is required in itself. A key needed just under a condition,
// as achievement_notif is, stays false here and carries its condition as a comment. Where a third
// value is given, it is the folder images/interface.
const std::vector<Init_key>& init_keys()
{
  // A static of a function is built once, on the first call, even when several threads arrive
  // there together.
  static const std::vector<Init_key> keys = {
    {"id", false},
    {"data_version", true},
    {"data_variant", true},
    {"min_tavlin_version", true},
    {"name", true},
    {"no_menu", false},
    {"icon", true, "images/interface"},
    {"loading_spin", true, "images/interface"},
    {"code_results", true, "images/interface"},
    {"debug_font", true},
    {"interface_font", true},
    {"interface_light_font", true},
    {"dialog_font", true},
    {"achievements", false},
    // Required with achievements.
    {"achievement_notif", false, "images/interface"},
    {"cursor", true, "images/interface"},
    {"hand", true, "images/interface"},
    {"circle", true, "images/interface"},
    {"inventory_arrows", true, "images/interface"},
    {"inventory_chamfer", true, "images/interface"},
    {"inventory_bar", false, "images/interface"},
    {"functions", false},
    {"sounds", false},
    {"scenery", false},
    {"musics", false},
    {"objects", false},
    {"texts", false},
    {"integers", false},
    {"windows", false},
    {"dialogs", false},
    {"characters", false},
    {"animations", false},
    {"codes", false},
    {"actions", false},
    {"text", true},
    {"default", true},
    {"load", true},
    {"click_sound", true},
    {"step_sound", true},
    {"playstation", true, "images/interface"},
    {"fast_forward", true, "images/interface"},
    {"menu_background", true, "images/interface"},
    {"menu_logo", true, "images/interface"},
    {"menu_arrows", true, "images/interface"},
    {"menu_oknotok", true, "images/interface"},
    {"menu_buttons", true, "images/interface"},
    {"menu_support", true, "images/interface"},
    {"menu_heading_color", false},
  };
  return keys;
}

// An entry written with its id alone keeps the type's defaults for icon and optional; the others
// name the flag they set. Nothing drops a text listed twice, so a name added to one of the Config
// tables gets a second entry if it is among the fixed ones as well.
const std::vector<Interface_text>& interface_texts()
{
  // The lambda is called on the spot: the loops over the Config tables need statements, and the
  // finished vector is const.
  static const std::vector<Interface_text> texts = [] {
    std::vector<Interface_text> list = {
      {"Switch_target"},
      {.id = "Ok", .icon = true},
      {.id = "Cancel", .icon = true},
      {"Continue"},
      {"Action"},
      {"You_got"},
      {"Saving"},
      {"Skip_cutscene"},
      {.id = "Skip_cutscene_mouse", .optional = true},
      {.id = "Skip_cutscene_touchscreen", .optional = true},
      {.id = "Skip_cutscene_gamepad", .optional = true},
      {"Achievement"},
      {"Support_url"},
      {.id = "Phone", .icon = true},
      {.id = "Settings", .icon = true},
      {.id = "Controls", .icon = true},
      {.id = "New_game", .icon = true},
      {.id = "Load", .icon = true},
      {.id = "Save", .icon = true},
      {.id = "Quit", .icon = true},
      {.id = "End_new_game", .icon = true},
      {.id = "End_quit", .icon = true},
      {"End"},
      {"End_message"},
      {"Game_time"},
      {"Wanna_restart"},
      {"Wanna_save"},
      {"Wanna_load"},
      {"Saved"},
      {.id = "Save_failed", .optional = true},
      {.id = "Save_failed_space", .optional = true},
      {.id = "Save_failed_size", .optional = true},
      {.id = "Save_failed_permission", .optional = true},
      {.id = "Save_failed_in_the_way", .optional = true},
      {.id = "Settings_failed", .optional = true},
      {.id = "Quit_anyway", .optional = true},
      {.id = "Settings_kept", .optional = true},
      {.id = "Save_kept", .optional = true},
      {.id = "Kept_as", .optional = true},
      {.id = "Already_running", .optional = true},
      {.id = "Ran_elsewhere", .optional = true},
      {.id = "Folder_unusable", .optional = true},
      {"No_number_text"},
      {"No_phone_allowed"},
      {"No_savegame"},
      {"Free_slot"},
      {"Controls_mouse"},
      {"Controls_touchscreen"},
      {"Controls_gamepad"},
      {"Gamepad_style"},
      {"Gamepad_orient"},
      {"Language"},
      {"Fullscreen"},
      {"Interface_scale"},
      {"Text_speed"},
      {"Music_volume"},
      {"Sound_volume"},
      {.id = "Yes", .optional = true},
      {.id = "No", .optional = true},
    };
    // The values of the interface size and of the text speed, as their
    // tables name them.
    for (const Config::Interface_size& size : Config::interface_sizes)
      list.push_back({.id = size.text, .optional = true});
    // A speed added to Config gets its entry here without a second edit, and as an optional text.
    for (const Config::Dialog_speed& speed : Config::dialog_speeds)
      list.push_back({.id = speed.text, .optional = true});
    // A second block and not part of the first, so these entries come after the names taken from
    // Config.
    list.insert(list.end(), {
      {.id = "Xbox", .optional = true},
      {.id = "Nintendo", .optional = true},
      {.id = "Playstation", .optional = true},
      {.id = "Empty", .optional = true},
      {.id = "Ok_right", .optional = true},
      {.id = "Ok_down", .optional = true},
      {.id = "Link_failed", .optional = true},
      {.id = "Link_by_hand", .optional = true},
      {.id = "Percent", .optional = true},
      {.id = "Auto_slot", .optional = true},
      {.id = "Time_hours", .optional = true},
      {.id = "Time_minutes", .optional = true},
      {.id = "Date_form", .optional = true},
      {.id = "Bag_choose", .optional = true},
      {.id = "Bag_hold", .optional = true},
      {.id = "Bag_nothing_fits", .optional = true},
      {.id = "Bag_use_item", .optional = true},
      {.id = "Bag", .optional = true},
      {.id = "Bag_empty", .optional = true},
    });
    return list;
  }();
  return texts;
}

} // namespace Tavlin
