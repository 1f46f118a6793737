#include "support.hpp"

#include "support/package_bytes.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Tavlin::Fuzz
{

namespace
{

Packaged_asset_manager::Packages room_game;
// The pack mark of the game's first package, with the final zero after it.
std::vector<std::uint8_t> game_mark;
// Held here, so that the leak checker sees them kept rather than lost.
Third_party::SDL* video = nullptr;
Third_party::SDL_mixer_ext* mixer = nullptr;

} // namespace

void prepare()
{
  // Lives until the fuzzer ends, on the thread that runs every input.
  static const Fatal_catch catching;
  // Thousands of files a second into a folder that nobody keeps.
  Third_party::SDL_file::set_disk_sync(false);
}

void adopt_as_general(std::vector<std::uint8_t> general)
{
  Packaged_asset_manager::Packages packages;
  packages[0] = std::move(general);
  for (std::size_t i = 1; i < packages.size(); ++i)
    packages[i] = {0};
  Packaged_asset_manager::adopt("fuzz/", std::move(packages));
}

std::vector<std::uint8_t> package(const std::vector<std::pair<std::string, std::string>>& members)
{
  std::vector<std::uint8_t> bytes;
  for (const auto& [name, text] : members)
  {
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(text.size() >> shift));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.push_back(0);
  return bytes;
}

void open_room_game(const std::string& folder)
{
  prepare();
  for (std::size_t i = 0; i < room_game.size(); ++i)
  {
    std::ifstream file(folder + "/" + Packaged_asset_manager::package_file_name(i), std::ios::binary);
    room_game[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (room_game[i].empty())
      std::abort(); // the fixture is missing: nothing to fuzz against
  }
  // Each input's room is put after the game's own records, where only the
  // pack mark and the index may stand: the game is read by walking its
  // records, and its mark is put back after the room.
  room_game[0] = Test::without_index(std::move(room_game[0]));
  const std::string name = Packaged_asset_manager::pack_mark;
  const std::size_t mark_record = 1 + name.size() + 4 + Packaged_asset_manager::pack_mark_size;
  if (room_game[0].size() < mark_record + 1)
    std::abort(); // the fixture carries no mark
  const auto mark = room_game[0].end() - std::ptrdiff_t(mark_record + 1);
  if (*mark != name.size() || !std::equal(name.begin(), name.end(), mark + 1))
    std::abort();
  game_mark.assign(mark, room_game[0].end());
  room_game[0].erase(mark, room_game[0].end() - 1);
  video = new Third_party::SDL();
  int width = 1920;
  int height = 1080;
  video->init(width, height, false);
  mixer = new Third_party::SDL_mixer_ext();
}

void adopt_room(const std::string& text)
{
  // The room after the game's own records, in the same package, in the
  // memory of the packages adopted two inputs before: copying the whole
  // game for every input took half the target's time.
  static Packaged_asset_manager::Packages packages;
  if (packages[0].size() < room_game[0].size())
    packages = room_game;
  packages[0].resize(room_game[0].size() - 1); // the final zero: the room follows
  std::vector<std::uint8_t> room = package({{"data/rooms/fuzz.yaml", text}});
  room.pop_back(); // its final zero: the game's mark follows, with its own
  packages[0].insert(packages[0].end(), room.begin(), room.end());
  packages[0].insert(packages[0].end(), game_mark.begin(), game_mark.end());
  packages = Packaged_asset_manager::adopt("fuzz/", std::move(packages));
}

void ready_for_room(Content& content, Files::Game_data& data)
{
  content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale",
                                              "fr_FR");
  content.set<Component::Vector>("Game", "available_locales", std::vector<std::string>{"fr_FR"});
  content.set<Component::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 40);
  data.scripts().read_init_functions(*data.rules().open_document("data/init.yaml"));
}

void use_temporary_per_user_folder()
{
  if (std::getenv("XDG_DATA_HOME") != nullptr)
    return;
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  std::string folder = (temporary / "tavlin-fuzz-XXXXXX").string();
  if (failure || mkdtemp(folder.data()) == nullptr)
  {
    // Without a folder of its own it would write into the player's.
    std::fprintf(stderr, "fuzz: cannot make a per-user folder in %s: %s\n", temporary.c_str(),
                 (failure ? failure.message() : std::string(std::strerror(errno))).c_str());
    std::exit(1);
  }
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

} // namespace Tavlin::Fuzz
