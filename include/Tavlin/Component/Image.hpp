#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Image : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Image"; }
};

} // namespace Tavlin::Component
