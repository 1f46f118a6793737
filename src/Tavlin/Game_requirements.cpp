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
    "Save_failed_permission", "Save_failed_in_the_way", "Settings_failed", "Quit_anyway",
    "Settings_kept", "Save_kept", "No_number_text", "No_phone_allowed", "No_savegame", "Free_slot",
    "Controls_mouse", "Controls_touchscreen", "Controls_gamepad", "Gamepad_style",
    "Gamepad_orient", "Language", "Fullscreen", "Interface_scale", "Text_speed", "Music_volume",
    "Sound_volume", "Yes", "No", "Tiny", "Small", "Large", "Huge", "Slow", "Medium_speed", "Fast",
    "Xbox", "Nintendo", "Playstation", "Empty", "Ok_right", "Ok_down", "Link_failed", "Percent",
  };
  return ids;
}

const std::vector<std::string_view>& optional_interface_text_ids()
{
  static const std::vector<std::string_view> ids = {
    "Save_failed", "Save_failed_space", "Save_failed_permission", "Save_failed_in_the_way",
    "Settings_failed", "Quit_anyway", "Settings_kept", "Save_kept", "Yes", "No", "Tiny", "Small",
    "Large", "Huge", "Slow", "Medium_speed", "Fast", "Xbox", "Nintendo", "Playstation", "Empty",
    "Ok_right", "Ok_down", "Link_failed", "Percent",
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
