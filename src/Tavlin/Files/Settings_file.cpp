// The player's settings: the file's keys, their defaults, and what is kept
// of a file that does not read as settings.
#include <Tavlin/Files/Settings_file.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace Tavlin::Files
{

using Int = Component::Simple<int>;
using Text = Component::Simple<std::string>;

namespace
{
// The settings a new player starts with.
constexpr bool default_fullscreen = true;
constexpr int default_music_volume = 7;
constexpr int default_sounds_volume = 9;
constexpr bool default_autosave = true;
// -1 lets the window creation choose a size from the display.
constexpr int default_window_size = -1;
} // namespace

Settings_file::Settings_file(Content& content, Per_user_folder& folder)
  : Store_access(content)
  , m_folder(folder)
{
}

void Settings_file::read()
{
  std::string locale;
  bool fullscreen = default_fullscreen;
  int input_mode = 0;
  int dialog_speed = Config::default_dialog_speed;
  int interface_scale = Config::normal_interface_size;
  int music_volume = default_music_volume;
  int sounds_volume = default_sounds_volume;
  bool autosave = default_autosave;
  int width = default_window_size;
  int height = default_window_size;

  // A missing file keeps every default; so does one that does not read as
  // settings, which is kept until the first write of the settings sets it
  // aside, so that what it held is never written over.
  const std::string name = file_name();
  Third_party::Yaml file(name, true);
  std::string fault;
  m_unread = false;
  if (!parse(file, fault))
  {
    m_unread = !fault.empty();
    if (m_unread)
      Per_user_folder::report_damage(name, fault + "; the default settings hold and the file is kept");
  }
  else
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
      read_gamepads(file["gamepads"]);
    if (const auto speed = file.has("dialog_speed") ? file["dialog_speed"].checked_floating() : std::nullopt)
    {
      // Truncated toward zero; other speeds would break the timing of talk.
      const double whole = std::trunc(*speed);
      if (std::any_of(Config::dialog_speeds.begin(), Config::dialog_speeds.end(),
                      [&](const Config::Dialog_speed& known) { return whole == known.speed; }))
        dialog_speed = static_cast<int>(whole);
    }
    if (const auto scale = integer("interface_scale"); scale && Config::interface_size_of(*scale))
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
  m_content.set<Int>("Music", "volume", music_volume);
  m_content.set<Int>("Sounds", "volume", sounds_volume);
  m_content.set<Component::Boolean>("Game", "autosave", autosave);
  m_content.set<Int>("Window", "width", width);
  m_content.set<Int>("Window", "height", height);
}

void Settings_file::read_gamepads(const Third_party::Yaml::Node& gamepads)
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

std::string Settings_file::file_name() const
{
  return "config" + m_folder.suffix() + ".yaml";
}

bool Settings_file::parse(Third_party::Yaml& file, std::string& fault)
{
  switch (file.parse(fault))
  {
  case Third_party::Yaml::Parsed::missing: return false;
  case Third_party::Yaml::Parsed::refused: return false;
  case Third_party::Yaml::Parsed::damaged: fault = "damaged (" + fault + ")"; return false;
  case Third_party::Yaml::Parsed::read: break;
  }
  // The engine writes settings as keys: an empty file or a lone text is
  // nothing it wrote.
  if (!file.root().is_mapping())
  {
    fault = "damaged (it holds no settings)";
    return false;
  }
  return true;
}

bool Settings_file::set_aside_unread(File_failure& failure)
{
  // Settings that read as such are the player's own, which the write
  // brings up to date; anything else there is kept.
  Third_party::Yaml file(file_name(), true);
  std::string fault;
  const bool settings = parse(file, fault);
  file.close();
  return settings || m_folder.set_aside(file_name(), failure);
}

bool Settings_file::write()
{
  File_failure failure = m_folder.why_nothing_is_written();
  if (failure.empty() && set_aside_unread(failure))
  {
    Third_party::Yaml file(file_name(), true, true);
    file.write("locale", locale_setting());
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
    if (file.close())
      return true;
    failure = file.failure();
  }
  // The settings of this run are lost, not the game: the previous file stays.
  std::fprintf(stderr, "Tavlin: the settings were not saved: %s\n", failure.text.c_str());
  m_folder.tell_write_failure("Settings",
                              m_folder.engine_text("Settings_failed", "The settings could not be saved."),
                              file_name(), failure);
  return false;
}

std::string Settings_file::locale_setting() const
{
  const std::string in_use = m_content.value<Text>(GAME_CURRENT_LOCALE);
  const auto kept = m_content.request<Text>("Cmdline", "kept_locale");
  return kept && in_use == m_content.value<Text>("Cmdline", "locale", "") ? kept->value() : in_use;
}

std::optional<std::string> Settings_file::take_unread_notice()
{
  if (!std::exchange(m_unread, false))
    return std::nullopt;
  return Per_user_folder::naming(
    m_folder.engine_text("Settings_kept", "The settings cannot be read: the default settings hold, and the file is kept."),
    file_name());
}

} // namespace Tavlin::Files
