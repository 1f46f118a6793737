// Arbitrary bytes as a save slot: the scan of the slots and the load must
// never end the program, and a save that they accept, written again and
// read again, must give the very same file.
#include "support.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/calendar.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace Tavlin;
using Text = Component::Simple<std::string>;
using Real = Component::Simple<double>;

std::string save_path(const std::string& slot)
{
  return Third_party::SDL_file::pref_path() + "save_" + slot + ".yaml";
}

std::string contents(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What the engine holds at start-up, before the slots are scanned.
void prepare(Content& content)
{
  content.set<Real>(CLOCK_SAVED_TIME, "Clock", "saved_time", 0.0);
  content.set<Real>(CLOCK_TIME, "Clock", "time", 0.0);
  content.set<Real>(CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 0.0);
  content.set<Component::Absolute_position>(CAMERA_POSITION, "Camera", "position", Point(0, 0), false);
  content.set<Component::Inventory>("Game", "inventory");
  content.set<Text>("Game", "init_new_room", "hall");
}

// Scans the slots, as at start-up, and saves what was loaded in the slot;
// the file written, or empty when no save was accepted.
std::string load_and_save(const std::string& slot)
{
  Content content;
  prepare(content);
  System::File_IO file_io(content);
  file_io.saves().read_savefiles(Third_party::Yaml("data/init.yaml"));
  if (content.value<Text>("Game", "new_room_origin", "") != "Saved_game")
    return {};
  content.set<Text>("Game", "current_room", content.value<Text>("Game", "new_room"));
  content.set<Text>("Game", "current_room_name", "Hall");
  if (!file_io.saves().write_savefile(slot))
    std::abort();
  return contents(save_path(slot));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Fuzz::prepare();
  Fuzz::use_temporary_per_user_folder();
  Fuzz::adopt_as_general(Fuzz::package({{"data/init.yaml", "name: \"Fuzz\"\nload: [hall, door]\n"},
                                        {"data/rooms/hall.yaml", "name: \"Hall\"\n"}}));
  set_calendar_source([] { return std::int64_t(4102444800); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  for (const char* slot : {"auto", "1"})
    std::remove(save_path(slot).c_str());
  std::ofstream(save_path("auto"), std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  try
  {
    const std::string first = load_and_save("1");
    if (first.empty())
      return 0;
    // The slot just written is the only one left to load.
    std::remove(save_path("auto").c_str());
    if (load_and_save("1") != first)
      std::abort();
  }
  catch (const Fuzz::Fatal&)
  {
    // A save, whatever it holds, must never end the game.
    std::abort();
  }
  return 0;
}
