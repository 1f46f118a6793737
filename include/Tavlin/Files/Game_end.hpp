#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Tavlin::Files
{

// The writes of the game's end, each a file of the per-user folder: Quit
// writes the settings and a pending save before the game ends; every other
// way out (the window closed, the end panel, a script's exit, a signal)
// writes them as the program ends. Each file is written at most once for one
// end, a save that Quit could not write is tried again at the next way out
// when the player went back to the game, and the program's status tells
// whether the last write of a file failed.
class Game_end
{
public:
  // The writes themselves: the settings, and the save into a slot.
  struct Writes
  {
    std::function<bool()> settings;
    std::function<bool(const std::string& slot)> save;
  };

  // Quit: writes the settings and the save into the slot asked for, else
  // the save of an earlier Quit that failed; true when every write held,
  // and the game may end.
  bool write_at_quit(const Writes& writes, const std::optional<std::string>& slot);
  // The player quits though Quit's writes failed: nothing is written again.
  void quit_anyway();
  // Any way out: writes what the end has not written yet (the settings
  // unless a Quit wrote them, the save asked for, else the save of a Quit
  // that failed), once. False when the last write of a file for the end
  // failed.
  bool write_for_exit(const Writes& writes, const std::optional<std::string>& slot);

private:
  // Whether Quit's settings were written; the slot of a Quit's save that
  // failed, tried again at the next way out; whether the files of the end
  // are written (or the player quit without them), and whether the last
  // write of one failed.
  bool m_settings_written_at_quit = false;
  std::optional<std::string> m_failed_save;
  bool m_ended = false;
  bool m_end_failed = false;
};

} // namespace Tavlin::Files
