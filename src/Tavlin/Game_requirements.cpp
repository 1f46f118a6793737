#include <Tavlin/Game_requirements.hpp>

namespace Tavlin
{

const std::vector<Init_key>& init_keys()
{
  static const std::vector<Init_key> keys = {
    {"id", false},
    {"data_version", true},
    {"data_variant", true},
    {"min_tavlin_version", true},
    {"name", true},
    {"no_menu", false},
    {"icon", true},
    {"loading_spin", true},
    {"code_results", true},
    {"debug_font", true},
    {"interface_font", true},
    {"interface_light_font", true},
    {"dialog_font", true},
    {"achievements", false},
    // Required with achievements.
    {"achievement_notif", false},
    {"cursor", true},
    {"hand", true},
    {"circle", true},
    {"inventory_arrows", true},
    {"inventory_chamfer", true},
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
    {"playstation", true},
    {"fast_forward", true},
    {"menu_background", true},
    {"menu_logo", true},
    {"menu_arrows", true},
    {"menu_oknotok", true},
    {"menu_buttons", true},
    {"menu_support", true},
  };
  return keys;
}

const std::vector<std::string_view>& interface_text_ids()
{
  static const std::vector<std::string_view> ids = {
    "Switch_target", "Ok", "Cancel", "Continue", "Action", "You_got", "Saving", "Skip_cutscene",
    "Achievement", "Support_url", "Phone", "Settings", "Controls", "New_game", "Load", "Save",
    "Quit", "End_new_game", "End_quit", "End", "End_message", "Game_time", "Wanna_restart",
    "Wanna_save", "Wanna_load", "Saved", "Save_failed", "Save_failed_space",
    "Save_failed_permission", "No_number_text", "No_phone_allowed", "No_savegame", "Free_slot",
    "Controls_mouse", "Controls_touchscreen", "Controls_gamepad", "Gamepad_style",
    "Gamepad_orient", "Language", "Fullscreen", "Interface_scale", "Text_speed", "Music_volume",
    "Sound_volume", "Yes", "No", "Tiny", "Small", "Large", "Huge", "Slow", "Medium_speed", "Fast",
    "Xbox", "Nintendo", "Playstation", "Empty", "Ok_right", "Ok_down",
  };
  return ids;
}

const std::vector<std::string_view>& interface_icon_ids()
{
  static const std::vector<std::string_view> ids = {
    "Ok", "Cancel", "Phone", "Settings", "Controls", "New_game", "Load", "Save", "Quit",
    "End_new_game", "End_quit",
  };
  return ids;
}

} // namespace Tavlin
