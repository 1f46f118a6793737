#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Action : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Action"; }
};

} // namespace Tavlin::Component
