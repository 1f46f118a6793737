#pragma once

#include <string>
#include <vector>

namespace Tavlin
{

// The author's check of a whole game: the init file, the locale file, every
// room with every entity it lists, and every document of data/<section>/,
// read by the engine's own readers as a game would read them, without
// playing. A mistake ends the reading of its part only, so that one check
// finds them all.
class Game_check
{
public:
  // The mistakes of the game that the packages hold now, each once, in the
  // order found, each with its place. The video and sound output must be
  // open: pictures and sounds are loaded as the game loads them.
  static std::vector<std::string> mistakes();

  // tavlin --check: the game of the data folder (ending with a separator)
  // on the dummy video and sound drivers, so that no window opens and no
  // sound plays. Prints each mistake on its own line on the standard output;
  // 0 when there is none, 1 otherwise or when the folder holds no game.
  static int run(const std::string& folder);
};

} // namespace Tavlin
