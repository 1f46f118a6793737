#pragma once

#include <Tavlin/Component/Condition.hpp>

namespace Tavlin::Component
{

// A stored truth value that the game can set, toggle, or force true for a while.
class Boolean : public Condition
{
public:
  Boolean(const std::string& entity, const std::string& component, const bool& value);

  bool value() const override { return m_value; }
  std::string str_name() const override { return "Boolean"; }
  std::string str_value() const override;

  void set(const bool& value);
  void toggle() { m_value = !m_value; }
  void begin_temporary_true();
  void end_temporary_true() { m_value = m_saved; }

private:
  bool m_value;
  bool m_saved;
};

} // namespace Tavlin::Component
