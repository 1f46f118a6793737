#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Font : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Font"; }
};

} // namespace Tavlin::Component
