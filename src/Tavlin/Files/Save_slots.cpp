// Save games: writing a slot, checking and restoring one, and the scan of
// the slots at start-up that chooses the first room.
//
// A save file is checked whole into a Saved_game before anything of it
// reaches the store, so that a damaged file (cut short by a crash, edited by
// hand, written by a broken disk) costs the player nothing but that slot.
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Files/Save_slots.hpp>
#include <Tavlin/Game_entities.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/calendar.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace Tavlin::Files
{

using Text = Component::Simple<std::string>;
using Int = Component::Simple<int>;
using Real = Component::Simple<double>;
using Node = Third_party::Yaml::Node;

// Everything a save file holds, checked.
struct Save_slots::Saved_game
{
  struct Character
  {
    std::string id;
    std::string facing;
    std::optional<std::string> animation;
  };
  struct Position
  {
    std::string id;
    double x = 0;
    double y = 0;
    // The texts of the file, handed to the move step as they stand ("+12").
    std::vector<std::string> texts;
  };

  // Its file, for what its loading tells.
  std::string file;
  std::int64_t date = 0;
  double time = 0;
  std::string room;
  std::string player;
  std::optional<std::string> follower;
  double camera = 0;
  std::vector<std::string> inventory;
  std::optional<std::vector<std::string>> phone_numbers;
  std::optional<std::string> music;
  std::vector<std::string> music_disabled_sources;
  std::vector<std::pair<std::string, double>> music_positions;
  std::optional<std::pair<std::string, int>> dialog;
  std::vector<Character> characters;
  std::vector<std::pair<std::string, std::string>> states;
  std::vector<std::string> signals;
  std::optional<std::vector<std::pair<std::string, bool>>> achievements;
  std::vector<Position> positions;
  std::vector<std::pair<std::string, int>> integers;
  std::vector<std::string> hidden;
  std::vector<std::string> active_animations;
};

namespace
{

// The ranges of a save's numbers: what the engine writes, and reads back
// without a fault. A number beyond them (a byte flipped) is no save of it.
// Any date of a clock, also one set before 1970.
constexpr Number_range save_date{"a date in seconds since 1970", double(INT64_MIN), double(INT64_MAX)};
constexpr Number_range save_time{"a time of play in seconds", 0, 1e9};
constexpr Number_range music_position{"a position in a music in seconds", 0, 1e9};
constexpr Number_range dialog_line{"a line of a dialog", 0, INT_MAX};
constexpr Number_range save_integer{"a whole number of 32 bits", INT_MIN, INT_MAX};
// A thing's place, which the writer keeps within these.
constexpr Number_range save_place{"a place", -double(INT_MAX), INT_MAX};

// Reads the values of a save file, noting the first fault it meets; after
// a fault every read gives an empty value, so that the caller reads on
// without tests and looks at the fault once at the end. A save is read as
// strictly as the game's data: a key that the engine does not write, a
// value of another kind or beyond its range is a fault.
class Checker
{
public:
  const std::string& fault() const { return m_fault; }

  // The keys of a mapping (what: "the save", "a state"), which must all be
  // among the known ones.
  void keys(const Node& node, const std::vector<std::string>& known, const std::string& what)
  {
    if (!node.is_mapping())
    {
      fail(what + " is no mapping: " + node.shown());
      return;
    }
    for (const std::string& key : node.keys())
      if (std::find(known.begin(), known.end(), key) == known.end())
        fail(key + " is no key of " + what + did_you_mean(key, known));
  }

  const Node& at(const Node& node, const std::string& key)
  {
    if (node.has(key))
      return node[key];
    fail("no " + key);
    return m_empty;
  }

  std::string text(const Node& node, const std::string& key) { return scalar(at(node, key), key); }
  std::string scalar(const Node& value, const std::string& what)
  {
    if (!value.is_scalar())
      fail(what + " is no text: " + value.shown());
    return value.string();
  }

  double real(const Node& node, const std::string& key, const Number_range& range)
  {
    return number(at(node, key), key, range);
  }
  double number(const Node& value, const std::string& what, const Number_range& range)
  {
    const auto number = value.checked_floating();
    if (!number)
      fail(what + " is no finite number: \"" + value.string() + "\"");
    else if (const std::string mistake = range_mistake(value.string(), range); !mistake.empty())
      fail(what + ": " + mistake);
    return number.value_or(0);
  }

  std::int64_t whole(const Node& node, const std::string& key, const Number_range& range)
  {
    const Node& value = at(node, key);
    const auto number = value.checked_integer();
    if (!number)
      fail(key + " is no whole number: \"" + value.string() + "\"");
    else if (const std::string mistake = range_mistake(value.string(), range); !mistake.empty())
      fail(key + ": " + mistake);
    return number.value_or(0);
  }

  bool truth(const Node& node, const std::string& key)
  {
    const std::string value = text(node, key);
    if (value != "true" && value != "false")
      fail(key + " is neither true nor false: \"" + value + "\"");
    return value == "true";
  }

  // The elements of a list; a key standing alone (an empty list) has none.
  std::vector<const Node*> items(const Node& node, const std::string& key)
  {
    const Node& list = at(node, key);
    if (!list.is_list() && !(list.is_scalar() && list.string().empty()))
      fail(key + " is no list: " + list.shown());
    std::vector<const Node*> found;
    for (std::size_t i = 0; i < list.size(); ++i)
      found.push_back(&list[i]);
    return found;
  }
  // The elements of a list of mappings with these keys, what names one.
  std::vector<const Node*> entries(const Node& node, const std::string& key, const std::vector<std::string>& known,
                                   const std::string& what)
  {
    std::vector<const Node*> found = items(node, key);
    for (const Node* item : found)
      keys(*item, known, what);
    return found;
  }

  std::vector<std::string> texts(const Node& node, const std::string& key)
  {
    std::vector<std::string> found;
    for (const Node* item : items(node, key))
      found.push_back(scalar(*item, "an element of " + key));
    return found;
  }

  void fail(const std::string& fault)
  {
    if (m_fault.empty())
      m_fault = fault;
  }

private:
  std::string m_fault;
  const Node m_empty{};
};

// A depth as the writer gives it: a whole number, after a "+" when rescaled.
bool is_depth(const std::string& text)
{
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  int value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end;
}

// The keys that the writer gives a save, at its top.
const std::vector<std::string> save_keys = {
  "date", "time", "room", "player", "follower", "camera", "inventory", "phone_numbers", "music",
  "music_disabled_sources", "music_positions", "dialog", "dialog_position", "characters", "states", "signals",
  "achievements", "positions", "integers", "hidden", "active_animations"};
const std::vector<std::string> id_and_value = {"id", "value"};

Save_slots::Saved_game read_fields(const Third_party::Yaml& file, Checker& fields)
{
  const Node& root = file.root();
  Save_slots::Saved_game game;
  fields.keys(root, save_keys, "a save");
  if (root.has("date"))
    game.date = fields.whole(root, "date", save_date);
  game.time = fields.real(root, "time", save_time);
  game.room = fields.text(root, "room");
  game.player = fields.text(root, "player");
  if (root.has("follower"))
    game.follower = fields.text(root, "follower");
  game.camera = fields.real(root, "camera", Ranges::point);
  game.inventory = fields.texts(root, "inventory");
  if (root.has("phone_numbers"))
    game.phone_numbers = fields.texts(root, "phone_numbers");
  if (root.has("music"))
  {
    game.music = fields.text(root, "music");
    game.music_disabled_sources = fields.texts(root, "music_disabled_sources");
  }
  if (root.has("music_positions"))
    for (const Node* item : fields.entries(root, "music_positions", id_and_value, "a music's position"))
      game.music_positions.emplace_back(fields.text(*item, "id"), fields.real(*item, "value", music_position));
  if (root.has("dialog"))
    game.dialog.emplace(fields.text(root, "dialog"), int(fields.whole(root, "dialog_position", dialog_line)));
  for (const Node* item : fields.entries(root, "characters", {"id", "value", "animation"}, "a character"))
  {
    const std::string id = fields.text(*item, "id");
    Save_slots::Saved_game::Character character{id, fields.truth(*item, "value") ? "true" : "false", {}};
    if (item->has("animation"))
      character.animation = fields.text(*item, "animation");
    game.characters.push_back(std::move(character));
  }
  for (const Node* item : fields.entries(root, "states", id_and_value, "a state"))
    game.states.emplace_back(fields.text(*item, "id"), fields.text(*item, "value"));
  game.signals = fields.texts(root, "signals");
  if (root.has("achievements"))
  {
    game.achievements.emplace();
    for (const Node* item : fields.entries(root, "achievements", {"id", "stored"}, "an achievement"))
      game.achievements->emplace_back(fields.text(*item, "id"), fields.truth(*item, "stored"));
  }
  for (const Node* item : fields.entries(root, "positions", id_and_value, "a position"))
  {
    Save_slots::Saved_game::Position position{fields.text(*item, "id"), 0, 0, {}};
    const Node& value = fields.at(*item, "value");
    position.texts = value.is_list() ? value.string_array() : std::vector<std::string>{};
    if (position.texts.size() < 2 || position.texts.size() > 3)
      fields.fail("the position of " + position.id + " has not two or three numbers");
    else
    {
      position.x = fields.number(value[0], "a position", save_place);
      position.y = fields.number(value[1], "a position", save_place);
      if (position.texts.size() == 3 && !is_depth(position.texts[2]))
        fields.fail("the depth of " + position.id + " is no whole number: \"" + position.texts[2] + "\"");
    }
    game.positions.push_back(std::move(position));
  }
  for (const Node* item : fields.entries(root, "integers", id_and_value, "an integer"))
    game.integers.emplace_back(fields.text(*item, "id"), int(fields.whole(*item, "value", save_integer)));
  game.hidden = fields.texts(root, "hidden");
  game.active_animations = fields.texts(root, "active_animations");
  return game;
}

bool known_slot(const std::string& slot)
{
  return std::find(Config::save_ids.begin(), Config::save_ids.end(), slot) != Config::save_ids.end();
}

std::string room_member(const std::string& room)
{
  return "data/rooms/" + room + ".yaml";
}

// The "name" of a room file, which the menus show for a slot.
std::string room_display_name(const std::string& room)
{
  Third_party::Yaml file(room_member(room));
  file.parse();
  return file["name"].string();
}

} // namespace

Save_slots::Save_slots(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up,
                       Packaged_asset_manager& packages)
  : Store_access(content)
  , m_folder(folder)
  , m_clean_up(clean_up)
  , m_packages(packages)
{
}

std::vector<std::string> Save_slots::file_names() const
{
  std::vector<std::string> names;
  for (const std::string& slot : Config::save_ids)
    names.push_back(savefile_name(slot));
  return names;
}

std::vector<std::string> Save_slots::take_unread_notices()
{
  std::vector<std::string> notices;
  for (const std::string& slot : std::exchange(m_slots_unread, {}))
    notices.push_back(unread_save_notice(slot));
  return notices;
}

bool Save_slots::exists(const std::string& entity, const std::string& component) const
{
  return m_content.request<Component::Base>(entity, component) != nullptr;
}

std::string Save_slots::savefile_name(const std::string& slot) const
{
  return "save" + m_folder.suffix() + "_" + slot + ".yaml";
}

bool Save_slots::holds(const std::string& id) const
{
  if (Game_entities::has_document(m_packages, id))
    return true;
  if (!m_game_entities)
    m_game_entities = Game_entities::of_packages_as_asked(m_packages);
  return m_game_entities->exists(id);
}

// What of the save the game no longer holds, now that its data changed
// since the save: restoring it would stop the game at the first step or
// room that looks it up. The packages' member list tells most of it; the
// documents read are those of the states the save names.
std::string Save_slots::lost_from_game(const Saved_game& game) const
{
  if (!m_packages.exists(room_member(game.room)))
    return "its room " + game.room + " is no longer in the game";
  const auto gone = [&](const std::string& what, const std::string& id) {
    return "its " + what + " " + id + " is no longer in the game";
  };
  std::vector<std::pair<std::string, std::string>> named{{"character", game.player}};
  for (const std::string& item : game.inventory)
    named.emplace_back("item", item);
  if (game.follower)
    named.emplace_back("character", *game.follower);
  for (const auto& character : game.characters)
    named.emplace_back("character", character.id);
  if (game.music)
    named.emplace_back("music", *game.music);
  for (const auto& [music, position] : game.music_positions)
    named.emplace_back("music", music);
  if (game.dialog)
    named.emplace_back("dialog", game.dialog->first);
  for (const std::string& entity : game.hidden)
    named.emplace_back("thing", entity);
  for (const std::string& entity : game.active_animations)
    named.emplace_back("animation", entity);
  for (const auto& [what, id] : named)
    if (!holds(id))
      return gone(what, id);
  if (game.achievements)
  {
    const auto declared = m_content.request<Component::Vector>("Achievements", "list");
    for (const auto& [id, stored] : *game.achievements)
      if (!declared || std::find(declared->value().begin(), declared->value().end(), id) == declared->value().end())
        return gone("achievement", id);
  }
  for (const auto& [id, value] : game.states)
  {
    if (!holds(id))
      return gone("thing", id);
    // The engine's own states: a character handed the player, an animation
    // that a step plays.
    std::vector<std::string> states = Game_entities::declared_states(m_packages, id);
    if (states.empty() || value == "default" || value == "player" || value == "Dummy")
      continue;
    if (std::find(states.begin(), states.end(), value) == states.end())
      return id + "'s state " + value + " is no longer in the game";
  }
  return {};
}

Save_slots::Checked_save Save_slots::check_savefile(const std::string& slot) const
{
  Checked_save checked;
  // A slot is one of the six names: no other text may pick a file.
  if (!known_slot(slot))
  {
    checked.fault = "no save slot is named \"" + slot + "\"";
    return checked;
  }
  Third_party::Yaml file(savefile_name(slot), true);
  std::string damage;
  switch (file.parse(damage))
  {
  case Third_party::Yaml::Parsed::missing:
    checked.missing = true;
    checked.fault = "no such file";
    return checked;
  case Third_party::Yaml::Parsed::refused: checked.fault = damage; return checked;
  case Third_party::Yaml::Parsed::damaged: checked.fault = "damaged (" + damage + ")"; return checked;
  case Third_party::Yaml::Parsed::read: break;
  }
  Checker fields;
  auto game = std::make_shared<Saved_game>(read_fields(file, fields));
  game->file = Third_party::SDL_file::pref_path() + savefile_name(slot);
  checked.game = game;
  if (!fields.fault().empty())
    checked.fault = "damaged (" + fields.fault() + ")";
  else
  {
    checked.fault = lost_from_game(*checked.game);
    checked.usable = checked.fault.empty();
  }
  if (!checked.usable)
    checked.game.reset();
  return checked;
}

bool Save_slots::read_savefile(const std::string& slot)
{
  const Checked_save checked = check_savefile(slot);
  if (!checked.usable)
  {
    Per_user_folder::report_damage(savefile_name(slot), "cannot be loaded, " + checked.fault);
    return false;
  }
  restore(*checked.game);
  return true;
}

bool Save_slots::load_savefile(const std::string& slot, const std::function<void()>& clear_store)
{
  const Checked_save checked = check_savefile(slot);
  if (!checked.usable)
  {
    // The game goes on as it was: a pending reset would empty it.
    Per_user_folder::report_damage(savefile_name(slot), "cannot be loaded, " + checked.fault + "; the game goes on");
    if (!checked.missing && known_slot(slot))
      m_folder.tell_player(unread_save_notice(slot));
    receive("Game", "reset");
    // A slot that cannot be loaded is shown as free, as the scan at start-up
    // shows it, rather than offered again by the load menu.
    if (remove("Save_" + slot, "info", true))
      emit("Saves", "have_changed");
    return false;
  }
  clear_store();
  restore(*checked.game);
  return true;
}

std::shared_ptr<const Save_slots::Saved_game> Save_slots::read_slot_records(bool at_start)
{
  std::shared_ptr<const Saved_game> newest;
  for (const std::string& slot : Config::save_ids)
  {
    const Checked_save checked = check_savefile(slot);
    if (!checked.usable)
    {
      // An empty slot is no news; a damaged one stays on disk untouched
      // until a save into the slot sets it aside.
      if (at_start && !checked.missing)
      {
        Per_user_folder::report_damage(savefile_name(slot), checked.fault + "; the slot is shown as free and the file kept");
        m_slots_unread.push_back(slot);
      }
      remove("Save_" + slot, "info", true);
      continue;
    }
    // On equal dates the earlier slot stays the newest.
    if (!newest || checked.game->date > newest->date)
      newest = checked.game;
    m_content.set<Save_info>("Save_" + slot, "info",
                             std::make_tuple(room_display_name(checked.game->room), checked.game->time,
                                             checked.game->date));
  }
  return newest;
}

void Save_slots::look_at_slots_again()
{
  if (m_folder.why_nothing_is_written().empty())
    return;
  const auto records = [this] {
    std::vector<std::optional<Save_info::value_type>> found;
    for (const std::string& slot : Config::save_ids)
    {
      const auto record = m_content.request<Save_info>("Save_" + slot, "info");
      found.push_back(record ? std::optional(record->value()) : std::nullopt);
    }
    return found;
  };
  const auto before = records();
  read_slot_records(false);
  if (records() != before)
    emit("Saves", "have_changed");
}

void Save_slots::read_savefiles(const Third_party::Yaml&)
{
  const auto newest = read_slot_records(true);

  if (const auto forced = m_content.request<Text>("Force_load", "room"))
  {
    m_content.set<Component::Variable>("Game", "new_room", forced);
    if (const auto origin = m_content.request<Text>("Force_load", "origin"))
      m_content.set<Component::Variable>("Game", "new_room_origin", origin);
    else
      m_content.set<Text>("Game", "new_room_origin", forced->value() + "_test");
  }
  else if (newest)
    restore(*newest);
  else
  {
    m_content.set<Component::Variable>("Game", "new_room", m_content.get<Text>("Game", "init_new_room"));
    if (const auto origin = m_content.request<Text>("Game", "init_new_room_origin"))
      m_content.set<Component::Variable>("Game", "new_room_origin", origin);
  }
}

void Save_slots::restore(const Saved_game& game)
{
  const auto saved_time = m_content.get<Real>(CLOCK_SAVED_TIME);
  check(saved_time, "Cannot find Clock:saved_time");
  saved_time->set(game.time);

  m_content.set<Text>("Game", "new_room", game.room);
  m_content.set<Text>("Game", "new_room_origin", "Saved_game");
  m_content.set<Text>("Player", "name", game.player);
  if (game.follower)
    m_content.set<Text>("Follower", "name", *game.follower);
  const auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  for (const std::string& item : game.inventory)
    inventory->add(item);
  if (game.phone_numbers)
    m_content.set<Component::Vector>("phone_numbers", "list", *game.phone_numbers);
  const auto camera = m_content.get<Component::Position>(CAMERA_POSITION);
  check(camera, "Cannot find Camera:position");
  camera->set(Point(game.camera, 0));

  // The steps that restore it pass over what the room no longer shows, and
  // tell it with the file (System::Logic).
  m_content.set<Text>("Saved_game", "file", game.file);
  const auto action = m_content.set<Component::Action>("Saved_game", "action");
  if (game.music)
  {
    for (const std::string& source : game.music_disabled_sources)
      action->add("fadeout", {*game.music, source, "0"});
    action->add("play", {*game.music, "0.5"});
  }
  action->add("fadein", {"0.5"});
  for (const auto& [id, position] : game.music_positions)
    m_content.set<Real>(id, "resume_at", position);

  // The first element of an id counts.
  std::map<std::string, std::string> facings;
  std::map<std::string, std::string> animations;
  for (const auto& character : game.characters)
  {
    facings.try_emplace(character.id, character.facing);
    if (character.animation)
      animations.try_emplace(character.id, *character.animation);
  }

  for (const auto& [id, value] : game.states)
  {
    auto state = m_content.request<Text>(id, "state");
    if (!state)
      state = m_content.set<Text>(id, "state", "");
    state->set(value);
  }
  for (const std::string& entity : game.signals)
    emit(entity, "signal");
  if (game.achievements)
    for (const auto& [id, stored] : *game.achievements)
    {
      emit(id, "done");
      if (stored)
        emit(id, "stored");
    }
  for (const auto& position : game.positions)
  {
    restore_position(position.id, Point(position.x, position.y));
    if (const auto facing = facings.find(position.id); facing != facings.end())
    {
      std::vector<std::string> args = {position.id};
      args.insert(args.end(), position.texts.begin(), position.texts.end());
      args.push_back(facing->second);
      action->add("move", args);
    }
    if (const auto animation = animations.find(position.id); animation != animations.end())
      action->add("play", {position.id, animation->second, "-1"});
  }
  for (const auto& [id, value] : game.integers)
    m_content.set<Int>(id, "value", value)->mark_as_altered();
  for (const std::string& entity : game.hidden)
    action->add("hide", {entity});
  for (const std::string& entity : game.active_animations)
    action->add("play", {entity});
  if (game.dialog)
  {
    action->add("trigger", {game.dialog->first});
    m_content.set<Int>("Saved_game", "dialog_position", game.dialog->second);
  }
}

void Save_slots::restore_position(const std::string& id, const Point& point)
{
  // A global character's body and view are variables on its position: that
  // very object must move, not a new one take its key.
  const auto stored = m_content.request<Component::Base>(id, "position");
  const auto position = Component::cast<Component::Position>(stored);
  if (!position)
  {
    m_content.set<Component::Absolute_position>(id, "position", point, false)->mark_as_altered();
    return;
  }
  if (const auto absolute = std::dynamic_pointer_cast<Component::Absolute_position>(position))
    absolute->is_interface() = false;
  position->set(point);
  position->mark_as_altered();
  stored->mark_as_altered();
}

bool Save_slots::write_savefile(const std::string& slot)
{
  // Everything the file needs is looked up before it is opened: a missing
  // component ends the program, and must not leave half a file behind.
  const std::string room = m_content.value<Text>("Game", "current_room");
  const std::string room_name = m_content.value<Text>("Game", "current_room_name");
  const std::string player = player_name();
  const auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const auto dialog = m_content.request<Text>("Game", "current_dialog");
  const int dialog_position = dialog ? m_content.value<Int>("Game", "dialog_position") : 0;
  const std::int64_t date = calendar_now();
  const double time = played_time(m_content);

  File_failure failure = m_folder.why_nothing_is_written();
  if (failure.empty() && !known_slot(slot))
    failure = {File_failure::Cause::other, 0, "no save slot is named \"" + slot + "\""};
  if (failure.empty() && set_aside_unread_savefile(slot, failure))
  {
    Third_party::Yaml file(savefile_name(slot), true, true);
    file.write("date", date);
    file.write("time", time);
    file.write("room", room);
    file.write("player", player);
    if (const auto follower = m_content.request<Text>("Follower", "name"))
      file.write("follower", follower->value());
    file.write("camera", m_content.get<Component::Position>(CAMERA_POSITION)->value().x());
    file.write("inventory", inventory->data());
    if (const auto numbers = m_content.request<Component::Vector>("phone_numbers", "list"))
      file.write("phone_numbers", numbers->value());
    write_music(file);
    if (dialog)
    {
      file.write("dialog", dialog->value());
      file.write("dialog_position", dialog_position);
    }
    write_characters(file);
    write_states(file);
    write_signals(file);
    write_achievements(file);
    write_positions(file);
    write_integers(file);
    write_hidden(file);
    write_active_animations(file);
    if (!file.close())
      failure = file.failure();
  }

  if (!failure.empty())
  {
    std::fprintf(stderr, "Tavlin: the game was not saved in slot %s: %s\n", slot.c_str(), failure.text.c_str());
    m_folder.tell_write_failure("Saves", optional_text("Save_failed", "The game could not be saved."),
                                savefile_name(slot), failure);
    return false;
  }
  m_content.set<Save_info>("Save_" + slot, "info", std::make_tuple(room_name, time, date));
  emit("Saves", "have_changed");
  return true;
}

std::string Save_slots::save_failure_message(const std::string& slot, const File_failure& failure) const
{
  return m_folder.write_failure_message(optional_text("Save_failed", "The game could not be saved."),
                                       savefile_name(slot), failure);
}

std::string Save_slots::unread_save_notice(const std::string& slot) const
{
  return Per_user_folder::naming(
    slot_label(slot, optional_text("Auto_slot", "(Auto)"))
      + optional_text("Save_kept", "This saved game cannot be loaded; its file is kept."),
    savefile_name(slot));
}

std::string Save_slots::slot_label(const std::string& slot, const std::string& autosave)
{
  return slot == "auto" ? autosave + " " : slot + ". ";
}

bool Save_slots::set_aside_unread_savefile(const std::string& slot, File_failure& failure)
{
  // The menus offer a slot without summary as free, though its file may
  // hold a game that this run could not read: keep it. A slot with one
  // holds a game that this run read or wrote, which the player chose to
  // save over, unless something else took its name since.
  const std::string name = savefile_name(slot);
  std::error_code ignored;
  if (exists("Save_" + slot, "info")
      && std::filesystem::is_regular_file(
        std::filesystem::symlink_status(Third_party::SDL_file::pref_path() + name, ignored)))
    return true;
  return m_clean_up.set_aside(name, failure);
}

void Save_slots::write_music(Third_party::Yaml& file)
{
  const auto current = m_content.request<Component::Music>("Game", "music");
  const auto music = current ? m_content.request<Component::Music>(current->entity(), "music") : nullptr;
  if (music)
  {
    file.write("music", current->entity());
    file.start_section("music_disabled_sources");
    for (const auto& [id, source] : music->sources())
      if (source.state == Component::Music::Source::OFF)
        file.write_list_item(id);
    file.end_section();
  }
  file.start_section("music_positions");
  for (const auto& component : snapshot("resume_at"))
    if (const auto position = Component::cast<Real>(component))
      file.write_list_item("id", component->entity(), "value", position->value());
  file.end_section();
}

void Save_slots::write_characters(Third_party::Yaml& file)
{
  file.start_section("characters");
  for (const auto& group : snapshot("group"))
  {
    const std::string& entity = group->entity();
    if (group->is_system())
      continue;
    const auto head = m_content.request<Component::Animation>(entity + "_head", "image");
    if (!head || head->frames().empty())
      continue;
    // A head drawn in the first row of its sheet faces right.
    const bool facing_right = head->frames().front().row == 0;
    const auto animation = m_content.request<Text>(entity, "animation");
    if (!animation || animation->value() == "action")
      file.write_list_item("id", entity, "value", facing_right);
    else
      file.write_list_item("id", entity, "value", facing_right, "animation", animation->value());
  }
  file.end_section();
}

void Save_slots::write_states(Third_party::Yaml& file)
{
  file.start_section("states");
  for (const auto& component : snapshot("state"))
  {
    const std::string& entity = component->entity();
    const auto state = Component::cast<Text>(component);
    if (component->is_system() || !state)
      continue;
    const bool pending = exists(entity, "set_state");
    if (!component->was_altered() && !state->was_altered() && !pending)
      continue;
    const auto next = m_content.request<Text>(entity, "set_state");
    file.write_list_item("id", entity, "value", next ? next->value() : state->value());
  }
  file.end_section();
}

void Save_slots::write_signals(Third_party::Yaml& file)
{
  file.start_section("signals");
  for (const auto& component : snapshot("signal"))
    if (!component->is_system() && Component::cast<Component::Signal>(component))
      file.write_list_item(component->entity());
  file.end_section();
}

void Save_slots::write_achievements(Third_party::Yaml& file)
{
  const auto list = m_content.request<Component::Vector>("Achievements", "list");
  if (!list)
    return;
  file.start_section("achievements");
  for (const std::string& id : list->value())
    if (exists(id, "done"))
      file.write_list_item("id", id, "stored", exists(id, "stored"));
  file.end_section();
}

void Save_slots::write_positions(Third_party::Yaml& file)
{
  file.start_section("positions");
  for (const auto& component : snapshot("position"))
  {
    const auto position = Component::cast<Component::Position>(component);
    if (component->is_system() || !component->was_altered() || !position)
      continue;
    const Point point = position->value();
    // A position that is no point in the room (none yet, or beyond any
    // room) would not read back.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || std::fabs(point.x()) > INT_MAX
        || std::fabs(point.y()) > INT_MAX)
      continue;
    const std::string& owner = position->entity();
    const auto depth = m_content.request<Int>(owner, "z");
    if (!depth)
    {
      file.write_list_item("id", component->entity(), "value", std::vector<int>{point.X(), point.Y()});
      continue;
    }
    const std::string rescaled = exists(owner, "z_rescaled") ? "+" : "";
    file.write_list_item("id", component->entity(), "value",
                         std::vector<std::string>{std::to_string(point.X()), std::to_string(point.Y()),
                                                  rescaled + std::to_string(depth->value())});
  }
  file.end_section();
}

void Save_slots::write_integers(Third_party::Yaml& file)
{
  file.start_section("integers");
  for (const auto& component : snapshot("value"))
  {
    const auto value = Component::cast<Int>(component);
    if (!component->is_system() && component->was_altered() && value)
      file.write_list_item("id", component->entity(), "value", value->value());
  }
  file.end_section();
}

void Save_slots::write_hidden(Third_party::Yaml& file)
{
  std::vector<std::string> hidden;
  std::set<std::string> seen;
  const auto add = [&](const std::string& entity) {
    if (seen.insert(entity).second)
      hidden.push_back(entity);
  };
  for (const auto& group : snapshot("group"))
  {
    if (group->is_system())
      continue;
    const auto body = m_content.request<Component::Animation>(group->entity() + "_body", "image");
    if (body && !body->on())
      add(group->entity());
  }
  for (const auto& request : snapshot("set_hidden"))
    add(request->entity());

  file.start_section("hidden");
  for (const std::string& entity : hidden)
    if (!exists(entity, "set_visible"))
      file.write_list_item(entity);
  file.end_section();
}

void Save_slots::write_active_animations(Third_party::Yaml& file)
{
  file.start_section("active_animations");
  for (const auto& component : snapshot("image"))
  {
    const auto animation = Component::cast<Component::Animation>(component);
    if (component->is_system() || !animation || !animation->loop())
      continue;
    const std::string& entity = animation->entity();
    const bool active = (animation->on() || exists(entity, "start_animation"))
                        && !exists(entity, "stop_animation");
    // "Dummy" is the state that play gives a looping animation it starts.
    const auto state = m_content.request<Text>(entity, "state");
    if (active && state && state->value() == "Dummy")
      file.write_list_item(entity);
  }
  file.end_section();
}

} // namespace Tavlin::Files
