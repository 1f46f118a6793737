#pragma once

#include <Tavlin/Component/Boolean.hpp>

namespace Tavlin
{
class Content;
}

namespace Tavlin::Component
{

// The switch of the debug overlay; false at creation.
class Debug : public Boolean
{
public:
  Debug(const std::string& entity, const std::string& component, Content& content)
    : Boolean(entity, component, false)
    , m_content(content)
  {
  }
  std::string str_name() const override { return "Debug"; }

private:
  Content& m_content;
};

} // namespace Tavlin::Component
