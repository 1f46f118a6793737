/*
 * Keeps a script of steps and hands them out one at a time, next to a list of timed items. Steps
 * are added first, launch() rewinds to the start, and each next_step() moves the cursor on,
 * jumping over the blocks between "skip" and "include". The scheduled items are independent of the
 * cursor: update_scheduled() drops them as the caller's test decides.
 */
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

Action::Step::Step(const std::string& function, const std::vector<std::string>& args,
                   std::shared_ptr<const Game_place> place)
  : m_function(function)
  , m_args(args)
  , m_place(std::move(place))
{
}

std::string Action::Step::to_string() const
{
  std::string out = m_function + ":[";
  for (std::size_t i = 0; i < m_args.size(); ++i)
    out += (i == 0 ? "" : ", ") + m_args[i];
  return out + "]";
}

Action::Action(const std::string& entity, const std::string& component, Timeline timeline)
  : Base(entity, component)
  , m_timeline(timeline)
{
}

std::string Action::str_value() const
{
  std::string out;
  for (const Step& step : m_steps)
    out += "\n * " + step.to_string();
  return out;
}

void Action::add(const std::string& function, const std::vector<std::string>& args,
                 std::shared_ptr<const Game_place> place)
{
  m_steps.emplace_back(function, args, std::move(place));
}

void Action::launch()
{
  m_on = true;
  m_cursor = 0;
}

const Action::Step& Action::next_step()
{
  check_cursor();
  if (m_steps[m_cursor].function() == "skip")
  {
    skip_block();
    // A block that ends the script leaves nothing to hand out.
    check_cursor();
  }
  const Step& step = m_steps[m_cursor++];
  // The action goes off as its last step is handed out, so the caller still has that step to carry
  // out while the action is already off.
  if (m_cursor == m_steps.size())
    m_on = false;
  return step;
}

void Action::check_cursor() const
{
  check(m_cursor < m_steps.size(), "Trying to access step " + std::to_string(m_cursor)
                                     + " of action " + str() + " of size "
                                     + std::to_string(m_steps.size()));
}

// Moves the cursor past the first "include" from here on. A "skip" that
// nothing closes is a fault of the data, not the end of the script.
void Action::skip_block()
{
  // With the steps skip, a, include, b and the cursor on skip, this ends with the cursor on b.
  while (m_cursor < m_steps.size())
    if (m_steps[m_cursor++].function() == "include")
      return;
  check(false, "Skip without include in action " + str());
}

void Action::stop()
{
  // The steps and the cursor stay, so launch() can run the same script again.
  m_on = false;
  m_scheduled.clear();
}

void Action::clear()
{
  m_steps.clear();
  stop();
}

void Action::schedule(double time, const std::shared_ptr<Base>& item)
{
  m_scheduled.emplace(time, item);
}

void Action::update_scheduled(const Keep& keep)
{
  // Ends up false only if this pass drops an item whose entity is "wait"; an empty list leaves it
  // true.
  m_waiting = true;
  std::erase_if(m_scheduled, [&](const Scheduled_item& item) {
    if (keep(item))
      return false;
    if (item.second->entity() == "wait")
      m_waiting = false;
    return true;
  });
}

} // namespace Tavlin::Component
