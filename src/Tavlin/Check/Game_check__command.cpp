// tavlin --check: the game check as a command of the program. The game's
// mistakes and what was read go to the standard output; what keeps the
// command from checking at all goes to the error stream.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace Tavlin
{

namespace
{
// The first line of the note that an unfinished pack left in the folder;
// empty when there is none.
std::string unfinished_pack(const std::string& folder)
{
  std::ifstream note(folder + Packaged_asset_manager::unfinished_pack_note);
  if (!note)
    return {};
  std::string line;
  std::getline(note, line);
  return line.empty() ? "no reason noted" : line;
}
} // namespace

int Game_check::run(const std::string& folder)
{
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (const std::string note = unfinished_pack(folder); !note.empty())
  {
    const bool packages = Packaged_asset_manager::package_fault(folder + Packaged_asset_manager::package_file_name(0)).empty();
    std::fprintf(stderr, "Tavlin: no game to check in %s: its last pack did not finish (%s); %s\n", folder.c_str(),
                 note.c_str(), packages ? "the packages there are not that pack's" : "it left no packages");
    return 1;
  }
  for (std::size_t i = 0; i < Packaged_asset_manager::nb_packages; ++i)
  {
    const std::string name = Packaged_asset_manager::package_file_name(i);
    if (const std::string fault = Packaged_asset_manager::package_fault(folder + name); !fault.empty())
    {
      std::fprintf(stderr, "Tavlin: no game to check in %s: %s %s\n", folder.c_str(), name.c_str(),
                   fault.c_str());
      return 1;
    }
  }
  Packaged_asset_manager packages;
  const Packaged_asset_manager::Serving serving(packages);
  try
  {
    const Fatal_catch catching;
    packages.init(folder, false);
  }
  catch (const Fatal_error& mistake)
  {
    // A damaged package: nothing of the game can be read.
    std::fprintf(stderr, "Tavlin: no game to check in %s: %s\n", folder.c_str(), mistake.what());
    return 1;
  }
  const Report report = whole_game(packages);
  // A member that does not unpack as its record claims would stop any
  // reading of it, and play where the game opens it: then what the check
  // read tells nothing. Those that it unpacked are not unpacked again.
  if (const std::string damage = packages.damaged_member(); !damage.empty())
  {
    std::fprintf(stderr, "Tavlin: no game to check in %s: %s\n", folder.c_str(), damage.c_str());
    return 1;
  }
  for (const std::string& mistake : report.mistakes)
    std::printf("%s\n", mistake.c_str());
  for (const std::string& warning : report.warnings)
    std::printf("warning: %s\n", warning.c_str());
  const std::string found
    = report.mistakes.empty() ? "no mistakes" : counted(report.mistakes.size(), "mistake");
  std::printf("checked %s: %s%s\n", report.read.c_str(), found.c_str(),
              report.warnings.empty() ? "" : (", " + counted(report.warnings.size(), "warning")).c_str());
  return report.mistakes.empty() ? 0 : 1;
}

} // namespace Tavlin
