#include <Tavlin/System/Sound.hpp>

namespace Tavlin::System
{

Sound::Sound(Content& content)
  : Base(content)
{
}

void Sound::run() {}

} // namespace Tavlin::System
