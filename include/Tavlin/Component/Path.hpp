#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Path : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Path"; }
};

} // namespace Tavlin::Component
