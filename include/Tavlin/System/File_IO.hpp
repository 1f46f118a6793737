#pragma once

#include <Tavlin/System/Base.hpp>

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
  void write_config();
  void write_savefile();
  void run() override;

private:
  // The text of Save:suffix, which names this game's own configuration and saves.
  std::string suffix() const;
};

} // namespace Tavlin::System
