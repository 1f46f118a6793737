#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Group : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Group"; }
};

} // namespace Tavlin::Component
