#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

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
// The largest side of a window that the platform creates.
constexpr std::int64_t max_window_side = 16384;
constexpr std::int64_t max_gamepad_labels = 3;
// Above the whole interface.
constexpr int loading_spin_depth = 1000011;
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

  // A missing file keeps every default; so does a damaged one, which is
  // moved aside so that the next write does not destroy what it held.
  const std::string name = config_file_name();
  Third_party::Yaml file(name, true);
  std::string damage;
  const auto parsed = file.parse(damage);
  if (parsed == Third_party::Yaml::Parsed::damaged)
  {
    file.close();
    report_damage(name, damage + "; the default settings hold");
    move_aside(name);
  }
  else if (parsed == Third_party::Yaml::Parsed::read)
  {
    // Keys that are present replace their defaults, unless they hold a
    // value that the engine never writes.
    const auto integer = [&](const char* key) -> std::optional<std::int64_t> {
      return file.has(key) ? file[key].checked_integer() : std::nullopt;
    };
    const auto read_truth = [&](const char* key, bool& value) {
      if (file.has(key) && (file[key].string() == "true" || file[key].string() == "false"))
        value = file[key].boolean();
    };
    if (file.has("locale"))
      locale = file["locale"].string();
    read_truth("fullscreen", fullscreen);
    if (const auto mode = integer("input_mode"); mode && *mode >= 0 && *mode <= 2)
      input_mode = static_cast<int>(*mode);
    if (file.has("gamepads"))
      read_config_gamepads(file["gamepads"]);
    if (const auto speed = file.has("dialog_speed") ? file["dialog_speed"].checked_floating() : std::nullopt)
    {
      // Truncated toward zero; other speeds would break the timing of talk.
      const double whole = std::trunc(*speed);
      if (whole == 9 || whole == 12 || whole == 18)
        dialog_speed = static_cast<int>(whole);
    }
    if (const auto scale = integer("interface_scale");
        scale && (*scale == 4 || *scale == 6 || *scale == 9 || *scale == 12))
      interface_scale = static_cast<int>(*scale);
    // The settings menu steps volumes from 0 to 10 and cannot show others.
    if (const auto volume = integer("music_volume"))
      music_volume = static_cast<int>(std::clamp<std::int64_t>(*volume, 0, 10));
    if (const auto volume = integer("sounds_volume"))
      sounds_volume = static_cast<int>(std::clamp<std::int64_t>(*volume, 0, 10));
    read_truth("autosave", autosave);
    // Anything but a list of two sizes counts as absent; a size that no
    // window can take lets the window creation choose both.
    if (file.has("window") && file["window"].size() >= 2)
    {
      const auto side = [](const std::optional<std::int64_t>& size) {
        return size && (*size == default_window_size || (*size >= 1 && *size <= max_window_side));
      };
      const auto w = file["window"][0].checked_integer();
      const auto h = file["window"][1].checked_integer();
      if (side(w) && side(h))
      {
        width = static_cast<int>(*w);
        height = static_cast<int>(*h);
      }
    }
  }
  if (m_content.request<Component::Base>("Game", "test_input_mode"))
    music_volume = sounds_volume = 0;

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
    // An element without one of its keys says nothing usable.
    if (!entry.has("id") || !entry.has("labels") || !entry.has("ok_down") || entry["id"].string().empty())
      continue;
    const auto labels = entry["labels"].checked_integer();
    const bool known = labels && *labels >= 0 && *labels <= max_gamepad_labels;
    Gamepad_info info(entry["id"].string(),
                      known ? static_cast<Gamepad_labels>(*labels) : Gamepad_labels::NO_LABEL,
                      entry["ok_down"].boolean());
    m_content.set<Component::Simple<Gamepad_info>>("Gamepad(" + info.id + ")", "gamepad", info);
  }
}

std::string File_IO::config_file_name() const
{
  return "config" + suffix() + ".yaml";
}

void File_IO::report_damage(const std::string& name, const std::string& fault)
{
  std::fprintf(stderr, "Tavlin: %s%s is damaged: %s\n", Third_party::SDL_file::pref_path().c_str(),
               name.c_str(), fault.c_str());
}

void File_IO::move_aside(const std::string& name)
{
  // The newest damaged file replaces an older one.
  const std::string path = Third_party::SDL_file::pref_path() + name;
  std::error_code failure;
  std::filesystem::rename(path, path + ".damaged", failure);
  if (failure)
    std::fprintf(stderr, "Tavlin: cannot move %s aside: %s\n", path.c_str(), failure.message().c_str());
}

void File_IO::read_init()
{
  const std::string file = "data/init.yaml";
  Third_party::Yaml init(file);
  check(init.parse(), "Cannot open " + file);
  m_content.set<Text>("Game", "name", init["name"].string());
  read_loading_spin(init);
  const auto& load = init["load"];
  const std::string room = load[0].string();
  const std::string origin = load[1].string();
  m_content.set<Text>("Game", "init_new_room", room);
  m_content.set<Text>("Game", "init_new_room_origin", origin);
  // Without saves to choose from, a game begins in its start room.
  m_content.set<Text>("Game", "new_room", room);
  m_content.set<Text>("Game", "new_room_origin", origin);
}

void File_IO::read_loading_spin(const Third_party::Yaml& init)
{
  const auto& entry = init["loading_spin"];
  auto spinner = m_content.set<Component::Animation>(
    LOADING_SPIN_IMAGE, "Loading_spin", "image", "images/interface/" + entry[0].string() + ".png",
    loading_spin_depth, entry[1].integer(), 1, true, Collision_type::BOX, false);
  spinner->on() = false;
  spinner->set_relative_origin(0.5, 0.5);
  // Centred one and a half frames from the bottom-right corner of the screen.
  m_content.set<Component::Absolute_position>(
    LOADING_SPIN_POSITION, "Loading_spin", "position",
    Point(Third_party::SDL::logical_width - 1.5 * spinner->width(),
          Third_party::SDL::logical_height - 1.5 * spinner->height()),
    true);
}

bool File_IO::write_config()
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
  // The settings of this run are lost, not the game: the previous file stays.
  if (file.close())
    return true;
  std::fprintf(stderr, "Tavlin: the settings were not saved: %s\n", file.failure().c_str());
  return false;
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
