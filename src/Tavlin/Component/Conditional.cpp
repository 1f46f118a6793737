/*
 * Components that stand for another one, chosen at the moment get() is called: by a condition, by
 * a random draw or by an index that a function returns. The choice is not stored, so two calls in
 * a row may give different components, and a caller that needs one result must keep it.
 */
#include <Tavlin/Component/Conditional.hpp>

#include <Tavlin/Utils/random.hpp>

namespace Tavlin::Component
{

Conditional::Conditional(const std::string& entity, const std::string& component,
                         Condition_handle condition, std::shared_ptr<Base> if_true,
                         std::shared_ptr<Base> if_false)
  : Conditional_base(entity, component)
  , m_condition(std::move(condition))
  , m_if_true(std::move(if_true))
  , m_if_false(std::move(if_false))
{
}

std::shared_ptr<Base> Conditional::get() const
{
  return m_condition->value() ? m_if_true : m_if_false;
}

std::string Conditional::str_sub(const std::size_t& indent) const
{
  return component_str(m_condition, indent + 1, "Condition = ")
         + component_str(m_if_true, indent + 1, "If true = ")
         + component_str(m_if_false, indent + 1, "If false = ");
}

std::shared_ptr<Base> Random_conditional::get() const
{
  if (m_candidates.empty())
    return nullptr;
  // Each candidate takes an equal slice of the range: with three, the sums are about 0.33, 0.67
  // and 1, so a draw of 0.5 picks the second.
  double u = random_draw() / double(random_max);
  double step = 1.0 / double(m_candidates.size());
  double sum = 0.0;
  for (const auto& candidate : m_candidates)
  {
    sum += step;
    if (sum > u)
      return candidate;
  }
  // Reached when u is not below the final sum, as with a draw equal to random_max or a sum rounded
  // to just under 1.
  return m_candidates.back();
}

Functional_conditional::Functional_conditional(const std::string& entity,
                                               const std::string& component,
                                               const Function& function,
                                               const std::string& argument)
  : Conditional_base(entity, component)
  , m_function(function)
  , m_argument(argument)
{
}

std::shared_ptr<Base> Functional_conditional::get() const
{
  std::size_t index = m_function(m_argument);
  // An index past the candidates means no component, so callers must expect null.
  return index < m_candidates.size() ? m_candidates[index] : nullptr;
}

Variable::Variable(const std::string& entity, const std::string& component,
                   std::shared_ptr<Base> target)
  : Conditional_base(entity, component)
  , m_target(std::move(target))
{
}

std::string Variable::str_sub(const std::size_t& indent) const
{
  return component_str(m_target, indent + 1, "Target = ");
}

} // namespace Tavlin::Component
