#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Dialog : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Dialog"; }
};

} // namespace Tavlin::Component
