#pragma once

#include <Tavlin/Component/Value.hpp>
#include <Tavlin/types.hpp>

#include <deque>

namespace Tavlin::Component
{

// The stack of game statuses; its top is the current status. It is never
// empty: it starts as idle under locked.
class Status : public Value<Tavlin::Status>
{
public:
  Status(const std::string& entity, const std::string& component);

  Tavlin::Status value() const override { return m_stack.back(); }
  std::string str_name() const override { return "Status"; }
  std::string str_value() const override;

  void push(const Tavlin::Status& status) { m_stack.push_back(status); }
  // Keeps the last status: a pop without its push leaves the stack as it is.
  void pop();
  bool is(const Tavlin::Status& a) const { return value() == a; }
  bool is(const Tavlin::Status& a, const Tavlin::Status& b) const { return is(a) || is(b); }
  bool is(const Tavlin::Status& a, const Tavlin::Status& b, const Tavlin::Status& c) const
  {
    return is(a) || is(b) || is(c);
  }
  // The status below the top, or the top itself when it is alone.
  bool was(const Tavlin::Status& status) const;
  void reset();

private:
  std::deque<Tavlin::Status> m_stack;
};

} // namespace Tavlin::Component
