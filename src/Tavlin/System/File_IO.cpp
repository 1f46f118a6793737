#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <unordered_set>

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
} // namespace

File_IO::File_IO(Content& content)
  : Base(content)
{
  section_readers["objects"] = [this](const std::string& id, const Third_party::Yaml::Node& node) {
    read_object(id, node);
  };
  section_readers["actions"] = [this](const std::string& id, const Third_party::Yaml::Node& node) {
    read_action(id, node);
  };
  using Reader = void (File_IO::*)(const std::string&, const Third_party::Yaml::Node&);
  for (const auto& entry : std::initializer_list<std::pair<const char*, Reader>>{
         {"animations", &File_IO::read_animation},
         {"characters", &File_IO::read_character},
         {"codes", &File_IO::read_code},
         {"dialogs", &File_IO::read_dialog},
         {"integers", &File_IO::read_integer},
         {"musics", &File_IO::read_music},
         {"scenery", &File_IO::read_scenery},
         {"sounds", &File_IO::read_sound},
         {"texts", &File_IO::read_text},
         {"windows", &File_IO::read_window}})
    section_readers[entry.first] = [this, reader = entry.second](
                                     const std::string& id, const Third_party::Yaml::Node& node) {
      (this->*reader)(id, node);
    };
}

std::unique_ptr<Third_party::Yaml> File_IO::open_document(const std::string& member) const
{
  auto document = std::make_unique<Third_party::Yaml>(member);
  check(document->parse(), "Can't open " + member);
  return document;
}

std::string File_IO::entity_kind(const std::string& section)
{
  return section == "scenery" ? section : section.substr(0, section.size() - 1);
}

const File_IO::Section_reader& File_IO::section_reader(const std::string& section) const
{
  auto found = section_readers.find(section);
  check(found != section_readers.end(), "No reader for the section " + section);
  return found->second;
}

void File_IO::guarded(const std::function<void()>& read) const
{
  if (guard)
    guard(read);
  else
    read();
}

void File_IO::read_section(const std::string& section, const Third_party::Yaml::Node& list,
                           bool progress)
{
  const Section_reader& reader = section_reader(section);
  const Third_party::Yaml::Node& elements = list.list();
  for (std::size_t i = 0; i < elements.size(); ++i)
  {
    guarded([&] { read_section_element(section, elements[i], reader); });
    if (progress)
      loading_progress();
  }
}

void File_IO::read_section_element(const std::string& section,
                                   const Third_party::Yaml::Node& element,
                                   const Section_reader& reader)
{
  // A scalar names a document; a mapping is an inline entity named by its
  // "id", and so is an empty element, which then fails for want of it.
  const std::string name = element.is_mapping() ? "" : element.string();
  if (!name.empty())
  {
    read_document_entity(section, name, element, reader);
    return;
  }
  const std::string id = element["id"].string();
  Third_party::Yaml::Reading reading(entity_kind(section) + " " + id, element, true);
  reader(id, element);
}

void File_IO::read_document_entity(const std::string& section, const std::string& name,
                                   const Third_party::Yaml::Node& listed,
                                   const Section_reader& reader)
{
  // A missing document is a fault of the list that names it.
  Third_party::Yaml::Reading reading(entity_kind(section) + " " + name, listed, true);
  auto document = open_document("data/" + section + "/" + name + ".yaml");
  Third_party::Yaml::Reading::focus(document->root());
  reader(name, document->root());
}

std::shared_ptr<Component::Position> File_IO::read_anchored_point(
  const std::string& entity, const std::string& component, const Third_party::Yaml::Node& point)
{
  point.items(2, "numbers");
  const int a = point[0].integer();
  const int b = point[1].integer();
  std::shared_ptr<Component::Position> position;
  // Only the first coordinate decides: [+0, -40] follows the entity, [10, +5] stays put.
  if (point[0].is_relative())
    position = std::make_shared<Component::Relative_position>(
      entity, component, m_content.get<Component::Position>(entity, "position"),
      Tavlin::Vector(a, b), 1.0);
  else
    position = std::make_shared<Component::Absolute_position>(entity, component, Point(a, b), false);
  m_content.set(position);
  return position;
}

std::shared_ptr<Text> File_IO::entity_state(const std::string& entity)
{
  if (auto state = m_content.request<Text>(entity, "state"))
    return state;
  return m_content.set<Text>(entity, "state", "");
}

std::string File_IO::line(const Third_party::Yaml::Node& node) const
{
  if (line_seen)
    line_seen(node);
  return node.string();
}

std::string File_IO::name(const Third_party::Yaml::Node& node, const std::string& kind) const
{
  if (name_seen)
    name_seen(node, kind);
  return node.string();
}

void File_IO::loading_progress() const
{
  m_content.value<Component::Simple<std::function<void()>>>("Game", "loading_callback")();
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
    report_damage(name, "damaged (" + damage + "); the default settings hold, the file is kept as "
                          + name + ".damaged");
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
  std::fprintf(stderr, "Tavlin: %s%s: %s\n", Third_party::SDL_file::pref_path().c_str(),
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

void File_IO::remove_stale_temporary_files() const
{
  std::vector<std::string> written = {config_file_name()};
  for (const std::string& slot : Config::save_ids)
    written.push_back(savefile_name(slot));
  for (const std::string& name : written)
  {
    // What the writer itself makes, a regular file, and a link that a
    // write must not go through: the link itself, never what it points to.
    const std::string path = Packaged_asset::temporary_name(Third_party::SDL_file::pref_path() + name);
    std::error_code failure;
    const auto status = std::filesystem::symlink_status(path, failure);
    if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
      std::filesystem::remove(path, failure);
  }
}

bool File_IO::write_config()
{
  Third_party::Yaml file(config_file_name(), true, true);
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
  // The settings of this run are lost, not the game: the previous file stays.
  if (file.close())
    return true;
  std::fprintf(stderr, "Tavlin: the settings were not saved: %s\n", file.failure().c_str());
  return false;
}

void File_IO::run()
{
  // A load takes the slot of Savegame:id, so that a save asked for in the
  // same frame has none left: it is dropped rather than written to a slot
  // chosen for the load.
  const bool loaded = receive("Game", "load");
  if (loaded)
    load_requested_savefile();
  // Seen through a variable or a conditional; anything but a text stays pending.
  if (auto request = m_content.request<Text>("Game", "new_room"))
  {
    const std::string room = request->value();
    // A fast-forward asked for in the old room does not carry over.
    receive("Time", "speedup");
    read_room(room);
    remove("Game", "new_room");
    emit("Game", "clear_notifications");
  }
  // A number added in the middle of a room is callable at once, not from
  // the next room on.
  if (receive("phone_numbers", "added"))
    read_phone_number_actions();
  if (receive("Game", "save") && !loaded)
    write_savefile();
  if (receive("Game", "config_changed"))
    write_config();
}

// -- Store clean-up -----------------------------------------------------------

void File_IO::clean_content()
{
  const bool full_reset = receive("Game", "reset");
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  std::unordered_set<std::string> kept_entities;
  if (!full_reset)
  {
    // Known phone numbers keep their actions from room to room.
    if (auto numbers
        = m_content.request<Component::Simple<std::vector<std::string>>>("phone_numbers", "list"))
    {
      kept_entities.insert("phone_numbers");
      kept_entities.insert(numbers->value().begin(), numbers->value().end());
    }
  }
  else
    reset_game_state(*inventory);

  m_content.clear([&](const Content::Handle& component) {
    const std::string& entity = component->entity();
    const std::string& name = component->component();
    // Named functions are read once at start-up, whatever their names.
    if (name == "function")
      return false;
    if (!full_reset)
    {
      // What the game remembers of every entity met so far.
      if (kept_entities.contains(entity) || signal(entity, "is_global")
          || contains({"state", "position", "signal", "resume_at"}, name)
          || Component::cast<Int>(component))
        return false;
    }
    if (startswith(entity, "Finishing_") || startswith(entity, "Comment"))
      return true;
    return !component->is_system();
  });

  if (full_reset)
  {
    remove("Player", "name", true);
    remove("Follower", "name", true);
    auto init = open_document("data/init.yaml");
    read_init_global_items(*init);
  }
  emit("Game", "clear_managers");
  emit("Dialog", "clean");
}

void File_IO::reset_game_state(Component::Inventory& inventory)
{
  auto blackscreen = m_content.get<Component::Image>("Blackscreen", "image");
  blackscreen->on() = true;
  blackscreen->set_alpha(255);
  slot<Component::Absolute_position>(CAMERA_POSITION, "Camera:position")->set(Point(0, 0));
  slot<Component::Simple<double>>(CAMERA_ZOOM, "Camera:zoom")->set(1.0);
  slot<Component::Status>(GAME_STATUS, "Game:status")->reset();
  m_content.get<Component::Action>("Logic", "action")->clear();
  remove("Character", "action", true);
  remove("Character", "triggered_action", true);
  remove("Game", "current_dialog", true);
  // An item may be carried in a state without picture.
  for (const std::string& item : inventory)
    if (auto image = m_content.request<Component::Image>(item, "image"))
      image->on() = false;
  inventory.clear();
}

} // namespace Tavlin::System
