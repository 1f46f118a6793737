#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/types.hpp>

#include <cmath>
#include <ctime>

namespace Tavlin::System
{

using Int = Component::Simple<int>;
using Text = Component::Simple<std::string>;

namespace
{
// The settings a new player starts with.
constexpr bool default_fullscreen = true;
constexpr int default_dialog_speed = 12;
constexpr int default_interface_scale = 6;
constexpr int default_music_volume = 7;
constexpr int default_sounds_volume = 9;
constexpr bool default_autosave = true;
// -1 lets the window creation choose a size from the display.
constexpr int default_window_size = -1;
} // namespace

File_IO::File_IO(Content& content)
  : Base(content)
{
}

std::string File_IO::suffix() const
{
  return m_content.value<Text>("Save", "suffix", "");
}

void File_IO::read_config()
{
  std::string locale;
  bool fullscreen = default_fullscreen;
  int input_mode = 0;
  int dialog_speed = default_dialog_speed;
  int interface_scale = default_interface_scale;
  int music_volume = default_music_volume;
  int sounds_volume = default_sounds_volume;
  bool autosave = default_autosave;
  int width = default_window_size;
  int height = default_window_size;

  // A missing file keeps every default.
  Third_party::Yaml file(config_file_name(), true);
  if (file.parse())
  {
    // Keys that are present replace their defaults.
    auto read_integer = [&](const char* key, int& value) {
      if (file.has(key))
        value = file[key].integer();
    };
    auto read_truth = [&](const char* key, bool& value) {
      if (file.has(key))
        value = file[key].boolean();
    };
    if (file.has("locale"))
      locale = file["locale"].string();
    read_truth("fullscreen", fullscreen);
    read_integer("input_mode", input_mode);
    if (file.has("gamepads"))
      read_config_gamepads(file["gamepads"]);
    if (file.has("dialog_speed"))
    {
      // Truncated toward zero; a speed no int can hold keeps the default.
      double speed = file["dialog_speed"].floating();
      if (std::isfinite(speed) && std::fabs(speed) < 2147483647.0)
        dialog_speed = static_cast<int>(speed);
    }
    read_integer("interface_scale", interface_scale);
    read_integer("music_volume", music_volume);
    read_integer("sounds_volume", sounds_volume);
    read_truth("autosave", autosave);
    // Anything but a list of two sizes counts as absent.
    if (file.has("window") && file["window"].size() >= 2)
    {
      width = file["window"][0].integer();
      height = file["window"][1].integer();
    }
  }
  if (m_content.request<Component::Base>("Game", "test_input_mode"))
    music_volume = sounds_volume = 0;
  // Only the three modes exist; anything else falls back to the mouse.
  if (input_mode < 0 || input_mode > 2)
    input_mode = 0;

  m_content.set<Text>(GAME_CURRENT_LOCALE, "Game", "current_locale", locale);
  m_content.set<Component::Boolean>("Window", "fullscreen", fullscreen);
  m_content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                               static_cast<Input_mode>(input_mode));
  m_content.set<Int>("Dialog", "speed", dialog_speed);
  m_content.set<Int>("Interface", "scale", interface_scale);
  Config::interface_scale = interface_scale / 6.0;
  m_content.set<Int>("Music", "volume", music_volume);
  m_content.set<Int>("Sounds", "volume", sounds_volume);
  m_content.set<Component::Boolean>("Game", "autosave", autosave);
  m_content.set<Int>("Window", "width", width);
  m_content.set<Int>("Window", "height", height);
}

void File_IO::read_config_gamepads(const Third_party::Yaml::Node& gamepads)
{
  for (std::size_t i = 0; i < gamepads.size(); ++i)
  {
    const auto& entry = gamepads[i];
    Gamepad_info info(entry["id"].string(), static_cast<Gamepad_labels>(entry["labels"].integer()),
                      entry["ok_down"].boolean());
    m_content.set<Component::Simple<Gamepad_info>>("Gamepad(" + info.id + ")", "gamepad", info);
  }
}

std::string File_IO::config_file_name() const
{
  return "config" + suffix() + ".yaml";
}

void File_IO::write_config()
{
  Third_party::Yaml file(config_file_name(), true, true);
  file.write("locale", m_content.value<Text>(GAME_CURRENT_LOCALE));
  file.write("fullscreen", m_content.value<Component::Boolean>("Window", "fullscreen"));
  file.write("input_mode", m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE));
  file.start_section("gamepads");
  for (const auto& component : snapshot("gamepad"))
    if (auto gamepad = Component::cast<Component::Simple<Gamepad_info>>(component))
    {
      const Gamepad_info& info = gamepad->value();
      file.write_list_item("id", info.id, "labels", info.labels, "ok_down", info.ok_down);
    }
  file.end_section();
  file.write("dialog_speed", m_content.value<Int>("Dialog", "speed"));
  file.write("interface_scale", m_content.value<Int>("Interface", "scale"));
  file.write("music_volume", m_content.value<Int>("Music", "volume"));
  file.write("sounds_volume", m_content.value<Int>("Sounds", "volume"));
  file.write("autosave", m_content.value<Component::Boolean>("Game", "autosave"));
  file.write("window", m_content.value<Int>("Window", "width"),
             m_content.value<Int>("Window", "height"));
  file.close();
}

void File_IO::write_savefile()
{
  const std::string slot = m_content.value<Text>("Savegame", "id");
  Third_party::Yaml file("save" + suffix() + "_" + slot + ".yaml", true, true);
  file.write("date", static_cast<long long>(std::time(nullptr)));
  file.write("time", m_content.value<Component::Simple<double>>(CLOCK_TIME));
  file.write("room", m_content.value<Text>("Game", "current_room", ""));
  file.close();
  remove("Savegame", "id");
  emit("Saves", "have_changed");
}

void File_IO::run()
{
  // Rooms themselves are not read yet: a requested room is entered empty.
  if (auto room = m_content.request<Text>("Game", "new_room"))
  {
    m_content.set<Text>("Game", "current_room", room->value());
    remove("Game", "new_room");
    remove("Game", "new_room_origin", true);
    emit("Game", "in_new_room");
  }
}

} // namespace Tavlin::System
