#include <Tavlin/Game_observer.hpp>

namespace Tavlin
{

namespace
{
Game_observer* installed = nullptr;
} // namespace

Game_observer* Game_observer::current()
{
  return installed;
}

Game_observer::Game_observer()
  : m_previous(installed)
{
  installed = this;
}

// Observers live on the stack or inside one that does: they go in the
// reverse order of their coming.
Game_observer::~Game_observer()
{
  installed = m_previous;
}

} // namespace Tavlin
