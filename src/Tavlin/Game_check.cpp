#include <Tavlin/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Tavlin
{

namespace
{
// A mistake of the game: the fatal check throws it while the game check
// reads, so that the reading goes on with the next part.
struct Mistake : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_mistake(const char*, int, const std::string& message)
{
  throw Mistake(message);
}

// Restores the handler that was there, however the check ends.
struct Throwing_handler
{
  Throwing_handler()
    : previous(set_fatal_handler(throw_mistake))
  {
  }
  ~Throwing_handler() { set_fatal_handler(previous); }
  Throwing_handler(const Throwing_handler&) = delete;
  Throwing_handler& operator=(const Throwing_handler&) = delete;
  Fatal_handler previous;
};

// The documents data/<section>/<name>.yaml of the packages, sorted, as
// section and name.
std::vector<std::pair<std::string, std::string>> documents()
{
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : Packaged_asset_manager::asset_map())
  {
    const std::string& member = entry.first;
    const std::size_t slash = member.find('/', 5);
    if (!startswith(member, "data/") || slash == std::string::npos || !endswith(member, ".yaml")
        || member.find('/', slash + 1) != std::string::npos)
      continue;
    found.emplace_back(member.substr(5, slash - 5),
                       member.substr(slash + 1, member.size() - slash - 1 - 5));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// What the configuration and the other systems leave in the store for the
// readers of the game data.
void store_reading_components(Content& content)
{
  Engine::store_start_components(content);
  content.set<Component::Simple<std::function<void()>>>("Game", "loading_callback",
                                                        std::function<void()>([] {}));
  content.set<Component::Action>("Logic", "action");
  content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                             Input_mode::mouse);
  content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale", "");
}
} // namespace

std::vector<std::string> Game_check::mistakes()
{
  std::vector<std::string> found;
  const auto note = [&](const std::string& message) {
    if (std::find(found.begin(), found.end(), message) == found.end())
      found.push_back(message);
  };
  const Throwing_handler handler;
  Content content;
  store_reading_components(content);
  System::File_IO io(content);
  io.guard = [&](const std::function<void()>& read) {
    try
    {
      read();
    }
    catch (const Mistake& mistake)
    {
      note(mistake.what());
    }
  };
  io.guarded([&] { io.read_init(); });
  const auto listed = documents();
  for (const auto& [section, name] : listed)
    if (section == "rooms")
      io.guarded([&] { io.read_room(name); });
  // Documents that no room lists: inventory objects, phone numbers'
  // actions, what a script triggers. Mistakes found through a room are
  // found again here, and noted once.
  for (const auto& [section, name] : listed)
    if (io.section_readers.contains(section))
      io.guarded([&] { io.read_carried(section, name); });
  content.clear();
  return found;
}

int Game_check::run(const std::string& folder)
{
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> found;
  {
    const Throwing_handler handler;
    try
    {
      if (!Packaged_asset_manager::init(folder, false))
      {
        std::fprintf(stderr, "Tavlin: no game in %s: general.data is missing\n", folder.c_str());
        return 1;
      }
    }
    catch (const Mistake& mistake)
    {
      std::printf("%s\n", mistake.what());
      return 1;
    }
  }
  // Never destroyed: the video wrapper's caches are static members, which
  // may be gone before it at the program's exit.
  auto* video = new Third_party::SDL();
  int width = Third_party::SDL::logical_width;
  int height = Third_party::SDL::logical_height;
  video->init(width, height, false);
  {
    const Third_party::SDL_mixer_ext mixer;
    found = mistakes();
  }
  for (const std::string& mistake : found)
    std::printf("%s\n", mistake.c_str());
  return found.empty() ? 0 : 1;
}

} // namespace Tavlin
