#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/types.hpp>

#include <cmath>
#include <ctime>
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
// Above the whole interface.
constexpr int loading_spin_depth = 1000011;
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
}

std::unique_ptr<Third_party::Yaml> File_IO::open_document(const std::string& member) const
{
  auto document = std::make_unique<Third_party::Yaml>(member);
  check(document->parse(), "Can't open " + member);
  return document;
}

void File_IO::read_section(const std::string& section, const Third_party::Yaml::Node& list,
                           bool progress)
{
  auto found = section_readers.find(section);
  check(found != section_readers.end(), "No reader for the section " + section);
  const Section_reader& reader = found->second;
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const Third_party::Yaml::Node& element = list[i];
    // A map's text is empty: an empty name is read as an inline entity, and
    // then fails for want of its "id".
    const std::string name = element.string();
    if (!name.empty())
    {
      auto document = open_document("data/" + section + "/" + name + ".yaml");
      reader(name, document->root());
    }
    else
      reader(element["id"].string(), element);
    if (progress)
      loading_progress();
  }
}

std::shared_ptr<Component::Position> File_IO::read_anchored_point(
  const std::string& entity, const std::string& component, const Third_party::Yaml::Node& point)
{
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

void File_IO::read_init()
{
  const std::string file = "data/init.yaml";
  Third_party::Yaml init(file);
  check(init.parse(), "Cannot open " + file);
  m_content.set<Text>("Game", "name", init["name"].string());
  read_loading_spin(init);
  // Functions first: the global entities' effects may call them.
  read_init_functions(init);
  read_init_global_items(init);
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
