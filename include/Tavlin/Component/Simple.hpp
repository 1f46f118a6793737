#pragma once

#include <Tavlin/Component/Base.hpp>

#include <array>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tavlin::Component
{

template <typename T>
std::string type_text()
{
  if constexpr (std::is_same_v<T, int>)
    return "int";
  else if constexpr (std::is_same_v<T, double>)
    return "double";
  else if constexpr (std::is_same_v<T, std::string>)
    return "std::string";
  else
    return typeid(T).name();
}

// A component holding one value. Changing it through set() marks it altered,
// so that the next save game records it.
template <typename T>
class Simple : public Base
{
public:
  using value_type = T;
  using const_reference = const T&;

  Simple(const std::string& entity, const std::string& component, const T& value)
    : Base(entity, component)
    , m_value(value)
  {
  }

  std::string str_name() const override { return "Simple<" + type_text<T>() + ">"; }

  const T& value() const { return m_value; }

  void set(const T& value)
  {
    m_value = value;
    mark_as_altered();
  }

  // The value to change in place, leaving the altered mark as it is: for a
  // large value changed step by step, where set() would copy it each time.
  T& value_in_place() { return m_value; }

private:
  T m_value;
};

template <typename... Ts>
class Tuple : public Simple<std::tuple<Ts...>>
{
public:
  using Simple<std::tuple<Ts...>>::Simple;
  std::string str_name() const override { return "Tuple<...>"; }
};

template <typename A, typename B>
class Pair : public Simple<std::pair<A, B>>
{
public:
  using Simple<std::pair<A, B>>::Simple;
  std::string str_name() const override
  {
    return "Pair<" + type_text<A>() + "," + type_text<B>() + ">";
  }
};

template <typename T, std::size_t N>
class Array : public Simple<std::array<T, N>>
{
public:
  using Simple<std::array<T, N>>::Simple;
  std::string str_name() const override
  {
    return "Array<" + type_text<T>() + "," + std::to_string(N) + ">";
  }
};

class Set : public Simple<std::unordered_set<std::string>>
{
public:
  using Simple::Simple;
  std::string str_name() const override { return "Set<std::string>"; }
};

class Vector : public Simple<std::vector<std::string>>
{
public:
  using Simple::Simple;
  std::string str_name() const override { return "Vector<std::string>"; }
};

} // namespace Tavlin::Component
