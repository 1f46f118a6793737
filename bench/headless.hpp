#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Tavlin::Bench
{
// Benchmarks run headless: dummy video with the software renderer and dummy
// audio, so that no vertical sync is waited for. Set before main, so before
// anything starts SDL; a driver chosen in the environment is kept. A dummy
// window never has the focus, and SDL drops a controller's events without
// it: a benchmark played by gamepad would otherwise stay in mouse mode.
inline const bool headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
  return true;
}();

// A new, empty per-user folder while it lives: a configuration or a save
// that an earlier program left behind would change what the engine does
// (a save makes it start in that save's room). Removed with what the
// engine wrote there; the earlier folder is put back.
class Fresh_per_user_folder
{
public:
  Fresh_per_user_folder()
  {
    if (const char* previous = std::getenv("XDG_DATA_HOME"))
      m_previous = previous;
    m_path = (std::filesystem::temp_directory_path() / "tavlin-bench-XXXXXX").string();
    if (mkdtemp(m_path.data()) == nullptr)
      std::abort();
    setenv("XDG_DATA_HOME", m_path.c_str(), 1);
  }
  ~Fresh_per_user_folder()
  {
    if (m_previous)
      setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  Fresh_per_user_folder(const Fresh_per_user_folder&) = delete;
  Fresh_per_user_folder& operator=(const Fresh_per_user_folder&) = delete;

private:
  std::string m_path;
  std::optional<std::string> m_previous;
};
} // namespace Tavlin::Bench
