// The game check's reading of the steps' arguments: each step against the
// forms of its function in the script language, each argument as a value of
// the kind that its form gives it.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

void Game_check::check_steps()
{
  const auto& table = script_functions();
  for (const Seen_step& step : m_steps)
    if (const auto entry = table.find(step.function); entry != table.end())
      if (const auto fault = fault_of_forms(step, entry->second.forms))
        note(step.function + ": " + *fault, step.place);
}

std::optional<std::string> Game_check::fault_of_forms(const Seen_step& step,
                                                      const std::vector<Argument_form>& forms)
{
  const std::size_t count = step.args.size();
  std::optional<std::string> fault;
  // How many arguments the form that fails last read, up to its fault.
  std::size_t reached = 0;
  for (const Argument_form& form : forms)
  {
    if (!form.takes(count))
      continue;
    std::optional<std::string> found;
    std::size_t i = 0;
    for (; i < count && !found; ++i)
      found = fault_of_argument(step, i, form.kinds_of(i), form.role_of(i));
    if (!found)
    {
      // The lines the step shows, for the locale check.
      for (std::size_t k = 0; k < count; ++k)
        if (form.kinds_of(k) == std::vector<std::string>{"line"} && step.checked[k])
          m_values.push_back({step.args[k], "line", step.place, step.function + ": "});
      return std::nullopt;
    }
    if (!fault || i > reached)
    {
      fault = found;
      reached = i;
    }
  }
  return fault;
}

std::optional<std::string> Game_check::fault_of_argument(const Seen_step& step, std::size_t index,
                                                         const std::vector<std::string>& choices,
                                                         const std::string& role) const
{
  // A name that depends on the first argument is checked with it.
  const bool of_first = std::any_of(choices.begin(), choices.end(), [](const std::string& kind) {
    const Value_kind* found = value_kind(kind);
    return found != nullptr && found->of_first;
  });
  const bool checked_here = of_first ? is_value(step.args[index]) && is_value(step.args[0])
                                         && (step.checked[index] || step.checked[0])
                                     : step.checked[index];
  if (!checked_here)
    return std::nullopt;
  for (const std::string& kind : choices)
    if (!fault_of_kind(kind, step.args, index, role))
      return std::nullopt;
  // The first choice names the fault.
  return fault_of_kind(choices.front(), step.args, index, role);
}

} // namespace Tavlin
