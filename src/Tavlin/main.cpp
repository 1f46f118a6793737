#include <Tavlin/Engine.hpp>
#include <Tavlin/Game_check.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#ifndef TAVLIN_FALLBACK_DATA_DIR
#error "TAVLIN_FALLBACK_DATA_DIR names the second data folder, ending with a separator"
#endif

namespace
{
std::string folder_beside()
{
  return Tavlin::Third_party::SDL_file::base_path() + "data/";
}

// The game's data folder: data/ beside the executable when there is one,
// even without a game in it, else the data folder fixed at build time.
std::string data_folder()
{
  return std::filesystem::is_directory(folder_beside()) ? folder_beside()
                                                         : TAVLIN_FALLBACK_DATA_DIR;
}
} // namespace

// The program's entry: the game of the data folder, or with --check [DATA]
// the author's check of a game.
int SDL_main(int argc, char* argv[])
{
  if (argc >= 2 && std::strcmp(argv[1], "--check") == 0)
  {
    std::string folder = argc >= 3 ? argv[2] : data_folder();
    if (!folder.empty() && folder.back() != '/')
      folder += '/';
    return Tavlin::Game_check::run(folder);
  }
  Tavlin::Engine engine(argc, argv);
  const std::string folder = data_folder();
  if (engine.run(folder))
    return 0;
  if (folder == folder_beside())
    std::fprintf(stderr, "Tavlin: no game found: %s holds no general.data\n", folder.c_str());
  else
    std::fprintf(stderr, "Tavlin: no game found: neither %s nor %s holds general.data\n",
                 folder_beside().c_str(), folder.c_str());
  return 1;
}

// SDL leaves main alone on this platform.
int main(int argc, char* argv[])
{
  return SDL_main(argc, argv);
}
