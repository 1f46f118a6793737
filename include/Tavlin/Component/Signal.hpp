#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

// A component without value: its presence under a key is the message.
class Signal : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Signal"; }
};

} // namespace Tavlin::Component
