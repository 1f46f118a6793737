#include <Tavlin/Engine.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <SDL.h>

#include <cstdio>

#ifndef TAVLIN_FALLBACK_DATA_DIR
#error "TAVLIN_FALLBACK_DATA_DIR names the second data folder, ending with a separator"
#endif

// The program's entry: the game in data/ beside the executable, else in the
// data folder fixed at build time.
int SDL_main(int argc, char* argv[])
{
  Tavlin::Engine engine(argc, argv);
  const std::string folder = Tavlin::Third_party::SDL_file::base_path() + "data/";
  if (engine.run(folder))
    return 0;
  if (engine.run(TAVLIN_FALLBACK_DATA_DIR))
    return 0;
  std::fprintf(stderr, "Tavlin: no game found: neither %s nor %s holds general.data\n",
               folder.c_str(), TAVLIN_FALLBACK_DATA_DIR);
  return 1;
}

// SDL leaves main alone on this platform.
int main(int argc, char* argv[])
{
  return SDL_main(argc, argv);
}
