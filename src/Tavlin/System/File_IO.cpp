#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tavlin::System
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

File_IO::File_IO(Content& content, Game_observer* observer)
  : Base(content)
  , m_observer(observer)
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
  if (m_observer != nullptr)
    m_observer->document_opened(*document);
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
  if (m_run_part)
    m_run_part(read);
  else
    read();
}

void File_IO::read_data_alone(Part_runner run_part)
{
  m_run_part = std::move(run_part);
}

void File_IO::read_entity(const std::string& section, const Section_reader& reader, const std::string& id,
                          const Third_party::Yaml::Node& node)
{
  if (m_observer != nullptr)
    m_observer->entity_read(section, id, node);
  reader(id, node);
}

void File_IO::read_section(const std::string& section, const Third_party::Yaml::Node& list,
                           bool progress)
{
  const Section_reader& reader = section_reader(section);
  const Third_party::Yaml::Node& elements = listed_entities(list);
  for (std::size_t i = 0; i < elements.size(); ++i)
  {
    guarded([&] { read_section_element(section, elements[i], reader); });
    if (progress)
      loading_progress();
  }
}

const Third_party::Yaml::Node& File_IO::listed_entities(const Third_party::Yaml::Node& list)
{
  const Third_party::Yaml::Node& elements = list.list();
  if (elements.size() > max_listed_entities)
    list.fail(list.prefix() + "lists " + std::to_string(elements.size()) + " entities, more than the "
              + std::to_string(max_listed_entities) + " one list may hold");
  return elements;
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
  read_entity(section, reader, id, element);
}

void File_IO::read_document_entity(const std::string& section, const std::string& name,
                                   const Third_party::Yaml::Node& listed,
                                   const Section_reader& reader)
{
  const std::string what = entity_kind(section) + " " + name;
  // A missing document is a fault of the list that names it.
  const auto document = [&] {
    const Third_party::Yaml::Reading listing(what, listed, true);
    return open_document("data/" + section + "/" + name + ".yaml");
  }();
  const Third_party::Yaml::Reading reading(what, document->root(), true);
  read_entity(section, reader, name, document->root());
}

std::shared_ptr<Component::Position> File_IO::read_anchored_point(
  const std::string& entity, const std::string& component, const Third_party::Yaml::Node& point)
{
  point.items(2, "numbers");
  const Number_range& range = point[0].is_relative() ? Ranges::offset : Ranges::point;
  const int a = point[0].integer(range);
  const int b = point[1].integer(range);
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
  if (m_observer != nullptr)
    m_observer->line_read(node);
  return node.string();
}

std::string File_IO::name(const Third_party::Yaml::Node& node, const std::string& kind) const
{
  if (m_observer != nullptr)
    m_observer->name_read(node, kind);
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
  const std::string name = config_file_name();
  Third_party::Yaml file(name, true);
  std::string fault;
  m_config_unread = false;
  if (!parse_config(file, fault))
  {
    m_config_unread = !fault.empty();
    if (m_config_unread)
      report_damage(name, fault + "; the default settings hold and the file is kept");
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
      read_config_gamepads(file["gamepads"]);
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

bool File_IO::parse_config(Third_party::Yaml& file, std::string& fault) const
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

void File_IO::report_damage(const std::string& name, const std::string& fault)
{
  std::fprintf(stderr, "Tavlin: %s%s: %s\n", Third_party::SDL_file::pref_path().c_str(),
               name.c_str(), fault.c_str());
}

bool File_IO::set_aside(const std::string& name, File_failure& failure)
{
  const std::string path = Third_party::SDL_file::pref_path() + name;
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
    return true;
  if (const auto aside = Third_party::SDL_file::set_aside(path))
  {
    std::fprintf(stderr, "Tavlin: %s is set aside as %s\n", path.c_str(), aside->c_str());
    tell_player(set_aside_notice(std::filesystem::path(*aside).filename().string()));
    return true;
  }
  failure = {File_failure::Cause::in_the_way, errno, SDL_GetError()};
  return false;
}

std::string File_IO::set_aside_notice(const std::string& aside) const
{
  return engine_text("Kept_as", "The file in the way is kept as") + " " + aside + ".";
}

std::string File_IO::per_user_folder()
{
  std::string folder = Third_party::SDL_file::pref_path();
  folder.pop_back();
  return folder;
}

std::string File_IO::nothing_written_notice() const
{
  if (!m_folder_fault.empty())
    return naming(engine_text("Folder_unusable",
                              "The folder for the saves and settings is not a folder: this copy saves nothing."),
                  per_user_folder());
  return engine_text("Already_running", "The game is already running: this copy saves nothing.");
}

std::string File_IO::naming(const std::string& message, const std::string& name)
{
  return message + " (" + name + ")";
}

bool File_IO::set_aside_unread_config(File_failure& failure)
{
  // Settings that read as such are the player's own, which the write
  // brings up to date; anything else there is kept.
  Third_party::Yaml file(config_file_name(), true);
  std::string fault;
  const bool settings = parse_config(file, fault);
  file.close();
  return settings || set_aside(config_file_name(), failure);
}

void File_IO::claim_per_user_folder()
{
  using Lock = Third_party::SDL_file::Folder_lock;
  const std::string folder = Third_party::SDL_file::pref_path();
  m_folder_fault = Third_party::SDL_file::folder_fault(folder);
  if (!m_folder_fault.empty())
  {
    std::fprintf(stderr, "Tavlin: %s\n", why_nothing_is_written().text.c_str());
    return;
  }
  m_folder_lock = std::make_unique<Lock>(folder);
  if (m_folder_lock->state() == Lock::State::taken)
    std::fprintf(stderr, "Tavlin: %s\n", why_nothing_is_written().text.c_str());
  // A folder that cannot be locked (a file system without locks) is written
  // as before.
  else if (m_folder_lock->state() == Lock::State::unknown)
    std::fprintf(stderr,
                 "Tavlin: cannot lock %s (%s); another copy of the game started on it could replace its files\n",
                 folder.c_str(), m_folder_lock->failure().c_str());
}

File_failure File_IO::why_nothing_is_written() const
{
  using Lock = Third_party::SDL_file::Folder_lock;
  if (!m_folder_fault.empty())
    return {File_failure::Cause::no_folder, 0,
            per_user_folder() + " " + m_folder_fault + ": this copy writes no save and no settings"};
  if (!m_folder_lock || m_folder_lock->state() != Lock::State::taken)
    return {};
  return {File_failure::Cause::held_elsewhere, 0,
          "another copy of the game is running on " + Third_party::SDL_file::pref_path()
            + ": this one writes no save and no settings"};
}

void File_IO::remove_stale_temporary_files()
{
  // The other copy's temporary files may be writes in progress.
  if (!why_nothing_is_written().empty())
    return;
  std::vector<std::string> written = {config_file_name(), help_page_name};
  for (const std::string& slot : Config::save_ids)
    written.push_back(savefile_name(slot));
  for (const std::string& name : written)
  {
    const std::string path = Packaged_asset::temporary_name(Third_party::SDL_file::pref_path() + name);
    // A folder that holds anything is nobody's to drop: it is set aside,
    // and the player told once the game's texts are read.
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))
        && !std::filesystem::is_empty(path, ignored))
    {
      const auto aside = Third_party::SDL_file::set_aside(path);
      if (aside)
      {
        std::fprintf(stderr, "Tavlin: %s is set aside as %s\n", path.c_str(), aside->c_str());
        m_set_aside_at_start.push_back(std::filesystem::path(*aside).filename().string());
      }
      else
        std::fprintf(stderr, "Tavlin: %s\n", SDL_GetError());
    }
    // The next write tries again, and says why if it cannot.
    else if (!Third_party::SDL_file::free_name(path))
      std::fprintf(stderr, "Tavlin: %s\n", SDL_GetError());
  }
}

std::string File_IO::engine_text(const char* id, const char* fallback) const
{
  auto text = m_content.request<Text>(id, "text");
  return text ? locale_or_line(text->value()) : fallback;
}

std::string File_IO::write_failure_message(const std::string& what, const std::string& name,
                                           const File_failure& failure) const
{
  const std::string headed = naming(what, name);
  const std::string reason = write_failure_reason(failure);
  return reason.empty() ? headed : headed + "\n" + reason;
}

std::string File_IO::write_failure_reason(const File_failure& failure) const
{
  using Cause = File_failure::Cause;
  switch (failure.cause)
  {
  case Cause::held_elsewhere:
  case Cause::no_folder:
    return nothing_written_notice();
  case Cause::in_the_way:
    return engine_text("Save_failed_in_the_way", "A file in its place cannot be moved aside.");
  case Cause::system:
    // What a player can mend or should know.
    if (failure.error == ENOSPC || failure.error == EDQUOT || failure.error == EFBIG)
      return engine_text("Save_failed_space", "No space left.");
    if (failure.error == EACCES || failure.error == EROFS || failure.error == EPERM)
      return engine_text("Save_failed_permission", "No permission to write.");
    return "";
  case Cause::other:
    return "";
  }
  return "";
}

void File_IO::tell_write_failure(const std::string& entity, const std::string& message)
{
  // Every failure of a frame is shown: at Quit the save's and the settings'.
  // A reason they share (a second copy's, a full disk) is said once, last.
  const auto earlier = m_content.request<Text>("Saves", "failure");
  if (!earlier)
  {
    m_content.set<Text>("Saves", "failure", message);
    emit(entity, "write_failed");
    return;
  }
  const auto reason_of = [](const std::string& text) {
    const auto cut = text.rfind('\n');
    return cut == std::string::npos ? std::string() : text.substr(cut);
  };
  std::string told = earlier->value();
  if (const std::string reason = reason_of(told); !reason.empty() && reason == reason_of(message))
    told.resize(told.size() - reason.size());
  m_content.set<Text>("Saves", "failure", told + "\n" + message);
  emit(entity, "write_failed");
}

void File_IO::tell_player(const std::string& text)
{
  auto notices = m_content.request<Component::Vector>("Player_files", "notices");
  if (!notices)
    notices = m_content.set<Component::Vector>("Player_files", "notices", std::vector<std::string>());
  std::vector<std::string> texts = notices->value();
  texts.push_back(text);
  notices->set(texts);
}

void File_IO::tell_unread_files()
{
  if (!why_nothing_is_written().empty())
    tell_player(nothing_written_notice());
  if (std::exchange(m_config_unread, false))
    tell_player(naming(engine_text("Settings_kept",
                                   "The settings cannot be read: the default settings hold, and the file is kept."),
                       config_file_name()));
  for (const std::string& slot : std::exchange(m_slots_unread, {}))
    tell_player(unread_save_notice(slot));
  for (const std::string& aside : std::exchange(m_set_aside_at_start, {}))
    tell_player(set_aside_notice(aside));
}

bool File_IO::write_config()
{
  File_failure failure = why_nothing_is_written();
  if (failure.empty() && set_aside_unread_config(failure))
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
    if (file.close())
      return true;
    failure = file.failure();
  }
  // The settings of this run are lost, not the game: the previous file stays.
  std::fprintf(stderr, "Tavlin: the settings were not saved: %s\n", failure.text.c_str());
  tell_write_failure("Settings",
                     write_failure_message(engine_text("Settings_failed", "The settings could not be saved."),
                                           config_file_name(), failure));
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
  if (receive("Saves", "look_again"))
    look_at_slots_again();
  if (auto page = m_content.request<Text>("Help", "page"))
  {
    write_help_page(page->value());
    remove(page);
  }
  // Quit writes the autosave and the settings first: the game ends once
  // they are written, or the player chooses (Game:quit_failed).
  const bool quitting = receive("Game", "quit");
  const bool saved = !(receive("Game", "save") && !loaded) || write_savefile();
  const bool configured = !(receive("Game", "config_changed") || quitting) || write_config();
  if (quitting)
  {
    m_exit_write_failed = !(saved && configured);
    if (!m_exit_write_failed)
      end_after_writes();
    else
      emit("Game", "quit_failed");
  }
  if (receive("Game", "quit_anyway"))
    end_after_writes();
}

void File_IO::end_after_writes()
{
  m_written_for_exit = true;
  emit("Game", "exit");
}

bool File_IO::write_for_exit()
{
  if (m_written_for_exit)
    return !m_exit_write_failed;
  const bool configured = write_config();
  const bool saved = !receive("Game", "save") || write_savefile();
  return configured && saved;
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
