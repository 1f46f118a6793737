#pragma once

#include <Tavlin/Component/Base.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace Tavlin::Component
{

// The objects the player carries, in the order taken, and the bar's scroll.
class Inventory : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Inventory"; }

private:
  std::vector<std::string> m_items;
  std::size_t m_position = 0;
};

} // namespace Tavlin::Component
