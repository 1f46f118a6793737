// tavlin --check: the game check as a command of the program.
#include <Tavlin/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <cstdio>
#include <cstdlib>

namespace Tavlin
{

int Game_check::run(const std::string& folder)
{
  // The 1 overwrites a value the caller has set, so no display or sound device is needed. SDL
  // reads these at start-up, so they are set before init().
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  try
  {
    // Lives until the try block ends, so whole_game() below runs without it.
    const Mistakes_thrown thrown;
    if (!Packaged_asset_manager::init(folder, false))
    {
      std::fprintf(stderr, "Tavlin: no game in %s: general.data is missing\n", folder.c_str());
      return 1;
    }
  }
  catch (const Mistake& mistake)
  {
    // A damaged or missing package.
    std::printf("%s\n", mistake.what());
    return 1;
  }
  const Report report = whole_game();
  for (const std::string& mistake : report.mistakes)
    std::printf("%s\n", mistake.c_str());
  std::printf("checked %s: %s\n", report.read.c_str(),
              report.mistakes.empty() ? "no mistakes" : counted(report.mistakes.size(), "mistake").c_str());
  // 0 only for a game without mistakes; a missing or unreadable package has already returned 1.
  return report.mistakes.empty() ? 0 : 1;
}

} // namespace Tavlin
