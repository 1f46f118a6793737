/*
 * Truth values computed from other components. And, Or and Not hold handles to their operands, so
 * conditions nest into a tree that is asked at its root through value(); other nodes compare a
 * Value<T> with a fixed expected value or go by a function of a text. These types store no result,
 * so an answer follows the current state of what they refer to.
 */
#pragma once

#include <Tavlin/Component/Value.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Tavlin::Component
{

class Condition : public Value<bool>
{
public:
  using Value<bool>::Value;

  // The text form with the truth value appended; reached through a Base
  // pointer the plain text form is shown instead.
  virtual std::string str() const;
};

using Condition_handle = std::shared_ptr<Condition>;

class And : public Condition
{
public:
  And(const std::string& entity, const std::string& component, Condition_handle first,
      Condition_handle second);
  bool value() const override;
  std::string str_name() const override { return "And"; }
  std::string str_sub(const std::size_t& indent) const override;

private:
  // Shared ownership: an operand lives at least as long as the condition that holds it, and one
  // operand may serve several conditions.
  Condition_handle m_first;
  Condition_handle m_second;
};

class Or : public Condition
{
public:
  Or(const std::string& entity, const std::string& component, Condition_handle first,
     Condition_handle second);
  bool value() const override;
  std::string str_name() const override { return "Or"; }
  std::string str_sub(const std::size_t& indent) const override;

private:
  Condition_handle m_first;
  Condition_handle m_second;
};

class Not : public Condition
{
public:
  Not(const std::string& entity, const std::string& component, Condition_handle operand);
  bool value() const override;
  std::string str_name() const override { return "Not"; }
  std::string str_sub(const std::size_t& indent) const override;

private:
  Condition_handle m_operand;
};

// True while a computed value equals the expected one.
template <typename T>
class Value_condition : public Condition
{
public:
  // The reference must not be null, since value() dereferences it directly.
  Value_condition(const std::string& entity, const std::string& component,
                  std::shared_ptr<Value<T>> reference, T expected)
    : Condition(entity, component)
    , m_reference(std::move(reference))
    , m_expected(expected)
  {
  }

  // With 3 expected, a reference that goes from 3 to 4 turns this from true to false at the next
  // call, with nothing to notify.
  bool value() const override { return m_reference->value() == m_expected; }
  std::string str_name() const override { return "Value_condition"; }
  // The cast lets enums print like numbers, an enumerator of value 2 as "2", so T must convert to
  // int.
  std::string str_value() const override { return std::to_string(static_cast<int>(m_expected)); }
  std::string str_sub(const std::size_t& indent) const override
  {
    return component_str(m_reference, indent + 1, "Reference = ");
  }

private:
  std::shared_ptr<Value<T>> m_reference;
  T m_expected;
};

class Functional_condition : public Condition
{
public:
  using Function = std::function<bool(const std::string&)>;

  Functional_condition(const std::string& entity, const std::string& component, Function function,
                       const std::string& argument);
  bool value() const override;
  std::string str_name() const override { return "Function_condition"; }
  std::string str_value() const override { return m_argument; }

private:
  Function m_function;
  std::string m_argument;
};

// T is deduced from both arguments, which must agree exactly: a Value<double> with the literal 1
// does not compile, nor does a handle to a class derived from Value<T> unless T is spelled out.
template <typename T>
std::shared_ptr<Value_condition<T>> make_value_condition(const std::shared_ptr<Value<T>>& value,
                                                         T expected)
{
  return std::make_shared<Value_condition<T>>(value->entity(), "value_cond", value, expected);
}

Condition_handle make_not(const Condition_handle& condition);
Condition_handle make_and(const Condition_handle& a, const Condition_handle& b);
Condition_handle make_or(const Condition_handle& a, const Condition_handle& b);

} // namespace Tavlin::Component
