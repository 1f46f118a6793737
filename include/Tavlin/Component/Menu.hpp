#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Menu : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Menu"; }
};

} // namespace Tavlin::Component
