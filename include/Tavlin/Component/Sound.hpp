#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Sound : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Sound"; }
};

} // namespace Tavlin::Component
