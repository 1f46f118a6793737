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

using Type = Settings_file::Setting::Type;
using Node = Third_party::Yaml::Node;

const std::array<Settings_file::Setting, 10> Settings_file::table = {{
  {"locale", Type::locale, "Game", "current_locale"},
  {"fullscreen", Type::truth, "Window", "fullscreen", true},
  {"input_mode", Type::input_mode, "Interface", "input_mode", 0, 0, static_cast<int>(Input_mode::gamepad)},
  {"gamepads", Type::gamepads, "", "gamepad", 0, 0, max_gamepad_labels},
  {"dialog_speed", Type::text_speed, "Dialog", "speed", Config::default_dialog_speed},
  {"interface_scale", Type::interface_size, "Interface", "scale", Config::normal_interface_size},
  {"music_volume", Type::volume, "Music", "volume", 7, 0, Config::volume_steps},
  {"sounds_volume", Type::volume, "Sounds", "volume", 9, 0, Config::volume_steps},
  {"autosave", Type::truth, "Game", "autosave", true},
  // -1 lets the window creation choose a size from the display.
  {"window", Type::window, "Window", "", -1, 1, max_window_side},
}};

Settings_file::Settings_file(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up)
  : Store_access(content)
  , m_folder(folder)
  , m_clean_up(clean_up)
{
}

void Settings_file::read()
{
  // A missing file keeps every default; so does one that does not read as
  // settings, which is kept until the first write of the settings sets it
  // aside, so that what it held is never written over.
  const std::string name = file_name();
  Third_party::Yaml file(name, true);
  std::string fault;
  const bool parsed = parse(file, fault);
  m_unread = !parsed && !fault.empty();
  if (m_unread)
    Per_user_folder::report_damage(name, fault + "; the default settings hold and the file is kept");
  for (const Setting& setting : table)
  {
    const std::string key(setting.key);
    read_setting(setting, parsed && file.has(key) ? &file[key] : nullptr);
  }
}

void Settings_file::read_setting(const Setting& setting, const Node* node)
{
  const std::string entity(setting.entity);
  const std::string component(setting.component);
  const std::optional<std::int64_t> whole = node ? node->checked_integer() : std::nullopt;
  const auto within = [&](std::int64_t value) { return value >= setting.least && value <= setting.most; };
  switch (setting.type)
  {
  case Type::locale:
    m_content.set<Text>(GAME_CURRENT_LOCALE, entity, component, node ? node->string() : "");
    return;
  case Type::truth:
  {
    const bool written = node && (node->string() == "true" || node->string() == "false");
    m_content.set<Component::Boolean>(entity, component, written ? node->boolean() : setting.fallback != 0);
    return;
  }
  case Type::input_mode:
    m_content.set<Component::Simple<Input_mode>>(
      INTERFACE_INPUT_MODE, entity, component,
      static_cast<Input_mode>(whole && within(*whole) ? *whole : setting.fallback));
    return;
  case Type::text_speed:
  {
    // Truncated toward zero; other speeds would break the timing of talk.
    const auto speed = node ? node->checked_floating() : std::nullopt;
    const double kept = speed ? std::trunc(*speed) : 0;
    const bool known = speed && std::any_of(Config::dialog_speeds.begin(), Config::dialog_speeds.end(),
                                            [&](const Config::Dialog_speed& each) { return kept == each.speed; });
    m_content.set<Int>(entity, component, known ? static_cast<int>(kept) : static_cast<int>(setting.fallback));
    return;
  }
  case Type::interface_size:
    m_content.set<Int>(entity, component,
                       static_cast<int>(whole && Config::interface_size_of(*whole) ? *whole : setting.fallback));
    return;
  case Type::volume:
  {
    // The settings menu steps volumes through the range and cannot show others.
    std::int64_t volume = whole ? std::clamp(*whole, setting.least, setting.most) : setting.fallback;
    if (m_content.request<Component::Base>("Game", "test_input_mode"))
      volume = 0;
    m_content.set<Int>(entity, component, static_cast<int>(volume));
    return;
  }
  case Type::window:
  {
    // Anything but a list of two sizes counts as absent; a side of no
    // pixels lets the window creation choose both. A side larger than any
    // window is kept as the largest: the window opens inside the screen in
    // the game's shape, and the player's size is not lost for one bad side.
    const auto side = [&](std::size_t i) -> std::optional<std::int64_t> {
      const auto size = node->size() >= 2 ? (*node)[i].checked_integer() : std::nullopt;
      if (size && (*size == setting.fallback || within(*size)))
        return size;
      if (size && *size > setting.most)
        return setting.most;
      return std::nullopt;
    };
    const auto width = node ? side(0) : std::nullopt;
    const auto height = node ? side(1) : std::nullopt;
    const bool both = width && height;
    m_content.set<Int>(entity, "width", static_cast<int>(both ? *width : setting.fallback));
    m_content.set<Int>(entity, "height", static_cast<int>(both ? *height : setting.fallback));
    return;
  }
  case Type::gamepads:
    if (node)
      read_gamepads(setting, *node);
    return;
  }
}

void Settings_file::read_gamepads(const Setting& setting, const Node& gamepads)
{
  for (std::size_t i = 0; i < gamepads.size(); ++i)
  {
    const auto& entry = gamepads[i];
    // An element without one of its keys says nothing usable.
    if (!entry.has("id") || !entry.has("labels") || !entry.has("ok_down") || entry["id"].string().empty())
      continue;
    const auto labels = entry["labels"].checked_integer();
    const bool known = labels && *labels >= setting.least && *labels <= setting.most;
    Gamepad_info info(entry["id"].string(),
                      known ? static_cast<Gamepad_labels>(*labels) : Gamepad_labels::NO_LABEL,
                      entry["ok_down"].boolean());
    m_content.set<Component::Simple<Gamepad_info>>("Gamepad(" + info.id + ")", std::string(setting.component), info);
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
  return settings || m_clean_up.set_aside(file_name(), failure);
}

bool Settings_file::write()
{
  File_failure failure = m_folder.why_nothing_is_written();
  if (failure.empty() && set_aside_unread(failure))
  {
    Third_party::Yaml file(file_name(), true, true);
    for (const Setting& setting : table)
      write_setting(setting, file);
    if (file.close())
      return true;
    failure = file.failure();
  }
  // The settings of this run are lost, not the game: the previous file stays.
  std::fprintf(stderr, "Tavlin: the settings were not saved: %s\n", failure.text.c_str());
  m_folder.tell_write_failure("Settings",
                              optional_text("Settings_failed", "The settings could not be saved."),
                              file_name(), failure);
  return false;
}

void Settings_file::write_setting(const Setting& setting, Third_party::Yaml& file) const
{
  const std::string key(setting.key);
  const std::string entity(setting.entity);
  const std::string component(setting.component);
  switch (setting.type)
  {
  case Type::locale: file.write(key, locale_setting()); return;
  case Type::truth: file.write(key, m_content.value<Component::Boolean>(entity, component)); return;
  case Type::input_mode:
    file.write(key, m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE));
    return;
  case Type::text_speed:
  case Type::interface_size:
  case Type::volume: file.write(key, m_content.value<Int>(entity, component)); return;
  case Type::window:
    file.write(key, m_content.value<Int>(entity, "width"), m_content.value<Int>(entity, "height"));
    return;
  case Type::gamepads:
    file.start_section(key);
    for (const auto& each : m_content.snapshot(component))
      if (auto gamepad = Component::cast<Component::Simple<Gamepad_info>>(each))
      {
        const Gamepad_info& info = gamepad->value();
        file.write_list_item("id", info.id, "labels", info.labels, "ok_down", info.ok_down);
      }
    file.end_section();
    return;
  }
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
    optional_text("Settings_kept", "The settings cannot be read: the default settings hold, and the file is kept."),
    file_name());
}

} // namespace Tavlin::Files
