#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Code : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Code"; }
};

} // namespace Tavlin::Component
