#include "Member_check.hpp"

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/Vorbis_decoder.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin::Pack
{

namespace
{
// Every Ogg page of a sound or music track, whose checksums play reads only
// as it reaches them: a damaged one is refused here, in the words play
// would end in, so that neither a player nor each check of the game reads
// every page.
void check_sound_pages(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
  if (!startswith(name, "sounds/") || !endswith(name, ".ogg"))
    return;
  const Packaged_asset sound(bytes.data(), bytes.size());
  // No bytes are no pages: play tells what is wrong with them.
  if (!sound)
    return;
  const std::string fault = Third_party::Vorbis_decoder::fault(sound.base());
  check(fault.empty(), std::string(startswith(name, "sounds/musics/") ? "Cannot load music " : "Cannot load sound ")
                         + name + ": " + fault);
}
} // namespace

void check_member(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
  if (endswith(name, ".yaml"))
    Third_party::Yaml::read_data(name, bytes);
  check_sound_pages(name, bytes);
}

} // namespace Tavlin::Pack
