// The writes of the game's end. Quit writes the settings and a pending save
// before the game ends; every other way out (the window closed, the end
// panel, a script's exit, a signal) writes them as the program ends. Each
// file is written at most once for one end, a save that Quit could not write
// is tried again at the next way out when the player went back to the game,
// and the program's status tells whether the last write of a file failed.
#include <Tavlin/Files/Game_end.hpp>

namespace Tavlin::Files
{

bool Game_end::write_at_quit(const Writes& writes, const std::optional<std::string>& slot)
{
  const std::optional<std::string> save = slot ? slot : m_failed_save;
  const bool saved = !save || writes.save(*save);
  m_failed_save = saved ? std::nullopt : save;
  m_settings_written_at_quit = writes.settings();
  m_ended = saved && m_settings_written_at_quit;
  m_end_failed = false;
  return m_ended;
}

void Game_end::quit_anyway()
{
  m_ended = true;
  m_end_failed = true;
}

bool Game_end::write_for_exit(const Writes& writes, const std::optional<std::string>& slot)
{
  if (m_ended)
    return !m_end_failed;
  const bool configured = m_settings_written_at_quit || writes.settings();
  const std::optional<std::string> save = slot ? slot : m_failed_save;
  const bool saved = !save || writes.save(*save);
  // The end is written once, however often the program asks.
  m_ended = true;
  m_end_failed = !(configured && saved);
  return !m_end_failed;
}

} // namespace Tavlin::Files
