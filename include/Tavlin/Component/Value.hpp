#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

// A component whose value is computed when asked.
template <typename T>
class Value : public Base
{
public:
  using value_type = T;
  using const_reference = T;

  using Base::Base;
  virtual T value() const = 0;
};

} // namespace Tavlin::Component
