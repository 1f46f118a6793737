#pragma once

#include <Tavlin/Component/Base.hpp>

namespace Tavlin::Component
{

class Image : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Image"; }

  // Visible: a switched-off image is neither drawn nor hit.
  bool on() const { return m_on; }
  bool& on() { return m_on; }

private:
  bool m_on = true;
};

} // namespace Tavlin::Component
