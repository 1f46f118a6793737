#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Ground_map : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Ground_map"; }
};

} // namespace Tavlin::Component
