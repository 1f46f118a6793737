// The game check on arbitrary text served as the room data/rooms/fuzz.yaml
// of the packed rooms and entities test games: every input passes or gives
// mistakes that are each one line ending with their place, "(file:line, ...)".
#include "support.hpp"

#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/Files/Game_data.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace
{
// One line, which a place ends; only the room document itself, which
// nothing of the game names here, goes without one.
bool located(const std::string& mistake)
{
  // Names read from the data may hold parentheses; their line breaks are
  // escaped.
  static const std::regex place(R"(.* \(.*\.yaml:[0-9]+.*\)$)");
  return std::regex_match(mistake, place) || mistake == "Can't open data/rooms/fuzz.yaml";
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::open_room_game(TAVLIN_FUZZ_ROOMS_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace Tavlin;
  Fuzz::adopt_room(std::string(reinterpret_cast<const char*>(data), size));
  Game_check check{Fuzz::packages()};
  check.read([&](Files::Game_data& io) {
    Fuzz::ready_for_room(check.content(), io);
    io.read_room("fuzz");
  });
  for (const std::string& mistake : check.mistakes())
    if (!located(mistake))
    {
      std::fprintf(stderr, "A mistake without its place: %s\n", mistake.c_str());
      std::abort();
    }
  return 0;
}
