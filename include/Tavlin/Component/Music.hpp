#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Music : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Music"; }
};

} // namespace Tavlin::Component
