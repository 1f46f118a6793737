/*
 * Builds truth values out of smaller ones: and, or and not nodes hold handles to their operands,
 * and a functional condition asks a function. Nothing is cached here, so each value() walks down
 * the tree again and reflects the operands' present state. The make_ functions name the new node
 * after its operands.
 */
#include <Tavlin/Component/Condition.hpp>

namespace Tavlin::Component
{

std::string Condition::str() const
{
  // Evaluates the condition, so printing one calls the functions beneath it too.
  bool truth = value();
  return Base::str() + " " + (truth ? "TRUE" : "FALSE");
}

And::And(const std::string& entity, const std::string& component, Condition_handle first,
         Condition_handle second)
  : Condition(entity, component)
  , m_first(std::move(first))
  , m_second(std::move(second))
{
}

bool And::value() const
{
  // The second operand is not evaluated when the first is false, so a function behind it may not
  // be called.
  return m_first->value() && m_second->value();
}

std::string And::str_sub(const std::size_t& indent) const
{
  return component_str(m_first, indent + 1, "A = ") + component_str(m_second, indent + 1, "B = ");
}

Or::Or(const std::string& entity, const std::string& component, Condition_handle first,
       Condition_handle second)
  : Condition(entity, component)
  , m_first(std::move(first))
  , m_second(std::move(second))
{
}

bool Or::value() const
{
  return m_first->value() || m_second->value();
}

std::string Or::str_sub(const std::size_t& indent) const
{
  return component_str(m_first, indent + 1, "A = ") + component_str(m_second, indent + 1, "B = ");
}

Not::Not(const std::string& entity, const std::string& component, Condition_handle operand)
  : Condition(entity, component)
  , m_operand(std::move(operand))
{
}

bool Not::value() const
{
  return !m_operand->value();
}

std::string Not::str_sub(const std::size_t& indent) const
{
  return component_str(m_operand, indent + 1, "Negate = ");
}

Functional_condition::Functional_condition(const std::string& entity, const std::string& component,
                                           Function function, const std::string& argument)
  : Condition(entity, component)
  , m_function(std::move(function))
  , m_argument(argument)
{
}

bool Functional_condition::value() const
{
  return m_function(m_argument);
}

Condition_handle make_not(const Condition_handle& condition)
{
  // The operand's entity is read for the name, so the handle must not be null; the same holds for
  // make_and() and make_or().
  return std::make_shared<Not>(condition->entity(), "not", condition);
}

Condition_handle make_and(const Condition_handle& a, const Condition_handle& b)
{
  // Operands of the entities "door" and "key" give the entity "door_key".
  return std::make_shared<And>(a->entity() + "_" + b->entity(), "and", a, b);
}

Condition_handle make_or(const Condition_handle& a, const Condition_handle& b)
{
  return std::make_shared<Or>(a->entity() + "_" + b->entity(), "or", a, b);
}

} // namespace Tavlin::Component
