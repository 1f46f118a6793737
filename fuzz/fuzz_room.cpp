// The room loader on arbitrary text served as the room data/rooms/fuzz.yaml
// of the packed rooms and entities test games, on a fresh store for every
// input.
#include "support.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{

using Tavlin::Packaged_asset_manager;

Packaged_asset_manager::Packages fixture;
// Open for the whole run and never destroyed: the video wrapper's caches are
// static members, which may already be gone when the program's exit would
// destroy it.
Tavlin::Third_party::SDL* video = nullptr;
// The audio device, so that sound effects decode.
Tavlin::Third_party::SDL_mixer_ext* mixer = nullptr;

// One plain record of a package: name length, name, size, bytes.
std::vector<std::uint8_t> record(const std::string& name, const std::string& text)
{
  std::vector<std::uint8_t> bytes;
  bytes.push_back(static_cast<std::uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(text.size() >> shift));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  for (std::size_t i = 0; i < fixture.size(); ++i)
  {
    std::ifstream file(TAVLIN_FUZZ_ROOMS_DIR "/" + Packaged_asset_manager::package_file_name(i),
                       std::ios::binary);
    fixture[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (fixture[i].empty())
      std::abort(); // the fixture is missing: nothing to fuzz against
  }
  video = new Tavlin::Third_party::SDL();
  int width = 1920;
  int height = 1080;
  video->init(width, height, false);
  mixer = new Tavlin::Third_party::SDL_mixer_ext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace Tavlin;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The room before the fixture's own records, in the same package.
  Packaged_asset_manager::Packages packages = fixture;
  std::vector<std::uint8_t> general = record("data/rooms/fuzz.yaml", text);
  general.insert(general.end(), fixture[0].begin(), fixture[0].end());
  packages[0] = std::move(general);
  Packaged_asset_manager::adopt("fuzz/", std::move(packages));

  Content content;
  Engine::store_start_components(content);
  content.set<Component::Simple<std::function<void()>>>("Game", "loading_callback",
                                                        std::function<void()>([] {}));
  content.set<Component::Action>("Logic", "action");
  content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                             Input_mode::mouse);
  // What the configuration, the locale file and the init file give a room.
  content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale",
                                              "fr_FR");
  content.set<Component::Vector>("Game", "available_locales", std::vector<std::string>{"fr_FR"});
  System::File_IO file_io(content);
  try
  {
    content.set<Component::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 40);
    file_io.read_init_functions(*file_io.open_document("data/init.yaml"));
    file_io.read_room("fuzz");
  }
  catch (const Fuzz::Fatal&)
  {
    // The expected end of bad data.
  }
  content.clear();
  return 0;
}
