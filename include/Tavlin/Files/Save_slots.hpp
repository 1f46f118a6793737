#pragma once

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Files/Folder_clean_up.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Game_entities.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The save slots, files of the per-user folder: a save written whole, a
// slot's file checked whole before anything of it reaches the store, the
// summaries that the menus list, and the choice of the first room.
class Save_slots : public Store_access
{
public:
  Save_slots(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up, Game_data& data);

  // A slot's summary for the menus: the room's display name, the played
  // time in seconds and the date in seconds since the epoch.
  using Save_info = Component::Tuple<std::string, double, std::int64_t>;
  struct Saved_game;

  // Writes the slot; false when the file could not be written, in which
  // case the previous file of the slot stays as it was, and the player is
  // told (Saves:write_failed, Saves:failure).
  bool write_savefile(const std::string& slot);
  // What the player reads when a save into the slot fails: the game's "save
  // failed" text, the file, and the reason in a few words when it is one the
  // player can mend.
  std::string save_failure_message(const std::string& slot, const File_failure& failure) const;
  // How the menus and the player's notices name a slot: "(Auto) ", "2. ",
  // the autosave by the game's text for it.
  static std::string slot_label(const std::string& slot, const std::string& autosave);
  // Restores a slot into the store; false, with nothing changed, when its
  // file is missing, damaged or names a room the game no longer has.
  bool read_savefile(const std::string& slot);
  // Records a summary of every usable slot and chooses the first room: a
  // forced room, else the newest save, else the init file's start room.
  void read_savefiles(const Third_party::Yaml& init);
  // Loads the slot that the player chose to load; a slot that cannot be
  // loaded leaves the game as it was, is shown as free, and gives false.
  bool load_savefile(const std::string& slot);
  // A copy that does not hold the per-user folder lists the slots as the
  // other copy left them on disk, each time the menus ask (Saves:look_again).
  void look_at_slots_again();
  // The names of the slots' files in the per-user folder.
  std::vector<std::string> file_names() const;
  // What the player reads of the slots' files that the start could not
  // read, once.
  std::vector<std::string> take_unread_notices();

private:
  // A save file checked whole: usable, or the fault that makes it not.
  struct Checked_save
  {
    bool usable = false;
    // No file: the slot was never used.
    bool missing = false;
    std::shared_ptr<const Saved_game> game;
    std::string fault;
  };
  Per_user_folder& m_folder;
  Folder_clean_up& m_clean_up;
  Game_data& m_data;
  // The slots whose files the start found and could not read, until the
  // player is told.
  std::vector<std::string> m_slots_unread;
  // The lists of every room, read at most once, and only when a save names
  // an entity that has no document of its own.
  mutable std::optional<Game_entities> m_game_entities;

  // Whether any component, of whatever class, is stored under the key.
  bool exists(const std::string& entity, const std::string& component) const;
  std::string savefile_name(const std::string& slot) const;
  Checked_save check_savefile(const std::string& slot) const;
  // Whether the game has the entity that a save names: its document is a
  // member of the packages, or a list holds it.
  bool holds(const std::string& id) const;
  // What of the save the game no longer holds; empty when it holds it all.
  std::string lost_from_game(const Saved_game& game) const;
  void restore(const Saved_game& game);
  // Records the summary of every usable slot as the menus list it (none for
  // a slot whose file is missing or damaged), and gives the newest game. At
  // the start a damaged file is reported, and told to the player later.
  std::shared_ptr<const Saved_game> read_slot_records(bool at_start);
  void restore_position(const std::string& id, const Point& point);
  // Moves what lies at a slot's name aside unless it is a game the menus
  // show there; false, with the reason, when it stays in the way.
  bool set_aside_unread_savefile(const std::string& slot, File_failure& failure);
  // What the player reads of a slot whose file cannot be loaded.
  std::string unread_save_notice(const std::string& slot) const;
  void write_music(Third_party::Yaml& file);
  void write_characters(Third_party::Yaml& file);
  void write_states(Third_party::Yaml& file);
  void write_signals(Third_party::Yaml& file);
  void write_achievements(Third_party::Yaml& file);
  void write_positions(Third_party::Yaml& file);
  void write_integers(Third_party::Yaml& file);
  void write_hidden(Third_party::Yaml& file);
  void write_active_animations(Third_party::Yaml& file);
};

} // namespace Tavlin::Files
