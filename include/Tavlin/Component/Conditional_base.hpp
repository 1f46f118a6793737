#pragma once

#include <Tavlin/Component/Base.hpp>

#include <memory>

namespace Tavlin::Component
{

// A component that stands for another one, chosen anew at every look-up.
class Conditional_base : public Base
{
public:
  using Base::Base;
  virtual std::shared_ptr<Base> get() const = 0;
};

// The typed view of a component: the component itself when it is a T,
// otherwise what a conditional currently selects, followed through chains
// of conditionals; null when nothing fits.
template <typename T>
std::shared_ptr<T> cast(const std::shared_ptr<Base>& component)
{
  std::shared_ptr<Base> current = component;
  while (current)
  {
    if (auto typed = std::dynamic_pointer_cast<T>(current))
      return typed;
    auto conditional = std::dynamic_pointer_cast<Conditional_base>(current);
    if (!conditional)
      return nullptr;
    current = conditional->get();
  }
  return nullptr;
}

} // namespace Tavlin::Component
