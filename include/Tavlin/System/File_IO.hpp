#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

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
  void write_savefile();
  void run() override;

private:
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
