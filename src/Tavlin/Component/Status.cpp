/*
 * Keeps the game's statuses as a stack with the latest at the back, so that one laid over another
 * can be popped again. pop() leaves the last entry in place and reset() puts two there, so neither
 * empties the stack, which was() relies on.
 */
#include <Tavlin/Component/Status.hpp>

namespace Tavlin::Component
{

namespace
{
const char* status_text(Tavlin::Status status)
{
  // Indexed by the enumerator's number: the order here must follow the enumeration, and the 12
  // below must follow the length of this list.
  static const char* texts[] = {"idle",   "cutscene",         "pause",  "locked",
                                "action", "inventory_action", "dialog", "object",
                                "in_inventory", "in_menu",    "in_window", "in_code"};
  int index = static_cast<int>(status);
  return index >= 0 && index < 12 ? texts[index] : nullptr;
}
} // namespace

Status::Status(const std::string& entity, const std::string& component)
  : Value<Tavlin::Status>(entity, component)
{
  reset();
}

std::string Status::str_value() const
{
  std::string out;
  for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
    if (const char* text = status_text(*it))
      out += std::string(" ") + text;
  return out;
}

void Status::pop()
{
  if (m_stack.size() > 1)
    m_stack.pop_back();
}

bool Status::was(const Tavlin::Status& status) const
{
  // A lone entry has nothing below it, so it stands for its own predecessor; size() - 2 would wrap
  // around.
  if (m_stack.size() == 1)
    return m_stack.back() == status;
  return m_stack[m_stack.size() - 2] == status;
}

void Status::reset()
{
  // Locked lies over idle, so the first pop() leaves the game idle.
  m_stack.clear();
  m_stack.push_back(Tavlin::Status::idle);
  m_stack.push_back(Tavlin::Status::locked);
}

} // namespace Tavlin::Component
