// Arbitrary bytes as the configuration file: reading must never end the
// program, and the settings read, written and read again must give the
// very same file.
#include "support.hpp"

#include <Tavlin/Content.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string config_path()
{
  return Tavlin::Third_party::SDL_file::pref_path() + "config.yaml";
}

// Reads the configuration and writes it back; the file written.
std::string read_and_write()
{
  Tavlin::Content content;
  Tavlin::System::File_IO file_io(content, Tavlin::Fuzz::packages());
  file_io.read_config();
  if (!file_io.write_config())
    std::abort();
  std::ifstream file(config_path(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A damaged file read is set aside under a new name each time: clear them,
// or after a thousand inputs no free name is left and the write fails.
void clear_set_aside()
{
  const std::filesystem::path folder = Tavlin::Third_party::SDL_file::pref_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("config.yaml."))
      std::filesystem::remove_all(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  Tavlin::Fuzz::use_temporary_per_user_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  clear_set_aside();
  std::ofstream(config_path(), std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  try
  {
    const std::string first = read_and_write();
    if (read_and_write() != first)
      std::abort();
  }
  catch (const Tavlin::Fuzz::Fatal&)
  {
    // A configuration, whatever it holds, must never end the game.
    std::abort();
  }
  return 0;
}
