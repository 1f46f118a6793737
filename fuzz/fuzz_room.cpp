// The room loader on arbitrary text served as the room data/rooms/fuzz.yaml
// of the packed rooms and entities test games, on a fresh store for every
// input.
#include "support.hpp"

#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/System/File_IO.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::open_room_game(TAVLIN_FUZZ_ROOMS_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace Tavlin;
  Fuzz::adopt_room(std::string(reinterpret_cast<const char*>(data), size));
  Content content;
  Game_check::store_reading_components(content);
  System::File_IO file_io(content, Tavlin::Fuzz::packages());
  try
  {
    Fuzz::ready_for_room(content, file_io.data());
    file_io.read_room("fuzz");
  }
  catch (const Fuzz::Fatal&)
  {
    // The expected end of bad data.
  }
  content.clear();
  return 0;
}
