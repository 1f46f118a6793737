#pragma once

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Tavlin::System
{

// Reads the game's data, the configuration and the save games, and writes
// the last two.
class File_IO : public Base
{
public:
  explicit File_IO(Content& content);
  // The settings of the per-user configuration file, or their defaults.
  void read_config();
  // The game description; stores the first room to load in Game:new_room.
  void read_init();
  // False when the file could not be written; the previous one then stays.
  bool write_config();
  // Writes the slot named by Savegame:id; false when the file could not be
  // written, in which case the previous file of the slot stays as it was.
  bool write_savefile();
  // Restores a slot into the store; false, with nothing changed, when its
  // file is missing, damaged or names a room the game no longer has.
  bool read_savefile(const std::string& slot);
  // Records a summary of every usable slot and chooses the first room: a
  // forced room, else the newest save, else the init file's start room.
  void read_savefiles(const Third_party::Yaml& init);
  void run() override;

  // A slot's summary for the menus: the room's display name, the played
  // time in seconds and the date in seconds since the epoch.
  using Save_info = Component::Tuple<std::string, double, std::int64_t>;
  struct Saved_game;

private:
  // A save file checked whole: usable, or the fault that makes it not.
  struct Checked_save
  {
    bool usable = false;
    std::shared_ptr<const Saved_game> game;
    std::string fault;
  };
  // Whether any component, of whatever class, is stored under the key.
  bool exists(const std::string& entity, const std::string& component) const;
  std::string savefile_name(const std::string& slot) const;
  Checked_save check_savefile(const std::string& slot) const;
  void restore(const Saved_game& game);
  void restore_position(const std::string& id, const Point& point);
  void set_aside_unread_savefile(const std::string& slot);
  void write_music(Third_party::Yaml& file);
  void write_characters(Third_party::Yaml& file);
  void write_states(Third_party::Yaml& file);
  void write_signals(Third_party::Yaml& file);
  void write_achievements(Third_party::Yaml& file);
  void write_positions(Third_party::Yaml& file);
  void write_integers(Third_party::Yaml& file);
  void write_hidden(Third_party::Yaml& file);
  void write_active_animations(Third_party::Yaml& file);

  void read_config_gamepads(const Third_party::Yaml::Node& gamepads);
  std::string config_file_name() const;
  // One line on the standard error stream naming a per-user file and its fault.
  static void report_damage(const std::string& name, const std::string& fault);
  // Renames a per-user file to name.damaged, so that nothing overwrites it.
  static void move_aside(const std::string& name);
  void read_loading_spin(const Third_party::Yaml& init);
  // The text of Save:suffix, which names this game's own configuration and saves.
  std::string suffix() const;
};

} // namespace Tavlin::System
