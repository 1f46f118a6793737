/*
 * Keeps a list of item names and the index where the visible part starts, which next and prev move
 * by one and report false at either end.
 */
#include <Tavlin/Component/Inventory.hpp>

#include <Tavlin/System/Inventory_bar.hpp>

#include <algorithm>

namespace Tavlin::Component
{

std::size_t Inventory::visible_items(double scale)
{
  return System::Inventory_bar::visible_items(scale);
}

void Inventory::remove(const std::string& name)
{
  auto found = std::find(m_items.begin(), m_items.end(), name);
  if (found != m_items.end())
    m_items.erase(found);
}

void Inventory::clear()
{
  m_items.clear();
  m_position = 0;
}

bool Inventory::next(double scale)
{
  // With 10 items and 4 visible, position 6 is the last. Adding, rather than subtracting from the
  // size, keeps the unsigned arithmetic from wrapping when there are fewer items than places.
  if (m_position + visible_items(scale) >= m_items.size())
    return false;
  ++m_position;
  return true;
}

bool Inventory::prev()
{
  if (m_position == 0)
    return false;
  --m_position;
  return true;
}

} // namespace Tavlin::Component
