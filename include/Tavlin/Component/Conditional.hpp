/*
 * Components that stand for another one and pick it when get() is called: by a condition, a draw,
 * a computed index, the value of a state, or a target set by hand. The cast() template follows
 * get() until it reaches the type asked for, so a pick may itself be a conditional. Candidates
 * stay owned whether selected or not. The pick can change between two calls, so code that needs
 * one component throughout must keep the pointer it got.
 */
#pragma once

#include <Tavlin/Component/Condition.hpp>
#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/types.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavlin::Component
{

// Selects one of two components by a condition.
class Conditional : public Conditional_base
{
public:
  Conditional(const std::string& entity, const std::string& component, Condition_handle condition,
              std::shared_ptr<Base> if_true, std::shared_ptr<Base> if_false);
  std::shared_ptr<Base> get() const override;
  std::string str_name() const override { return "Conditional"; }
  std::string str_sub(const std::size_t& indent) const override;

private:
  Condition_handle m_condition;
  std::shared_ptr<Base> m_if_true;
  std::shared_ptr<Base> m_if_false;
};

// Draws one of its candidates at every look-up.
class Random_conditional : public Conditional_base
{
public:
  using Conditional_base::Conditional_base;
  void add(std::shared_ptr<Base> component) { m_candidates.push_back(std::move(component)); }
  std::shared_ptr<Base> get() const override;

private:
  std::vector<std::shared_ptr<Base>> m_candidates;
};

// Selects the candidate whose index a function computes from a text.
class Functional_conditional : public Conditional_base
{
public:
  using Function = std::function<std::size_t(const std::string&)>;

  Functional_conditional(const std::string& entity, const std::string& component,
                         const Function& function, const std::string& argument);
  // The order of these calls sets the indices, from 0: after adding a, b and c, index 1 means b.
  void add(std::shared_ptr<Base> component) { m_candidates.push_back(std::move(component)); }
  std::shared_ptr<Base> get() const override;

private:
  Function m_function;
  std::vector<std::shared_ptr<Base>> m_candidates;
  std::string m_argument;
};

template <typename T>
std::string key_text(const T& key)
{
  // The test is made at compile time, so the cast to int is never compiled for a string key.
  if constexpr (std::is_same_v<T, std::string>)
    return key;
  else
    return std::to_string(static_cast<int>(key));
}

// Selects the component mapped to the current value of a stored state.
template <typename T>
class Simple_conditional : public Conditional_base
{
public:
  Simple_conditional(const std::string& entity, const std::string& component,
                     std::shared_ptr<Simple<T>> state)
    : Conditional_base(entity, component)
    , m_state(std::move(state))
  {
  }

  // The first mapping of a key stays.
  void add(const T& key, std::shared_ptr<Base> component) { m_mapping.emplace(key, std::move(component)); }

  std::shared_ptr<Base> get() const override
  {
    // A lookup by find() leaves the map untouched when the state has no mapping; the null returned
    // then makes cast() give null too.
    auto found = m_mapping.find(m_state->value());
    return found == m_mapping.end() ? nullptr : found->second;
  }

  // The handle is const but the state behind it is not: changing its value changes what get()
  // selects.
  const std::shared_ptr<Simple<T>>& state() const { return m_state; }

  std::string str_name() const override { return "Simple_conditional"; }
  std::string str_value() const override { return key_text(m_state->value()); }
  std::string str_sub(const std::size_t& indent) const override
  {
    std::string out;
    // Lists every mapping, not just the selected one, in the unordered map's own order, which may
    // differ from the order of insertion.
    for (const auto& [key, component] : m_mapping)
      out += component_str(component, indent + 1, "If " + key_text(key) + " = ");
    return out;
  }

private:
  std::shared_ptr<Simple<T>> m_state;
  std::unordered_map<T, std::shared_ptr<Base>> m_mapping;
};

// Stands for a target that can be replaced.
class Variable : public Conditional_base
{
public:
  Variable(const std::string& entity, const std::string& component, std::shared_ptr<Base> target);
  std::shared_ptr<Base> get() const override { return m_target; }
  // Pointers handed out earlier keep the old target alive. The new target must not lead back to
  // this variable through other conditionals, or cast() could follow the loop without end.
  void set(std::shared_ptr<Base> target) { m_target = std::move(target); }
  std::string str_name() const override { return "Variable"; }
  std::string str_sub(const std::size_t& indent) const override;

private:
  std::shared_ptr<Base> m_target;
};

} // namespace Tavlin::Component
