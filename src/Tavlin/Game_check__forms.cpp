// The game check's reading of the steps' arguments: each step against the
// forms of its function in the function table, each argument as a value of
// the kind that its form gives it.
#include <Tavlin/Game_check.hpp>

#include <Tavlin/System/Logic.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
// A form of a function's arguments: the kinds of each, "sound|music" for
// either, the last one repeated when the form writes it "kind...", and the
// role a number plays, "number:duration".
struct Form
{
  explicit Form(std::string_view text)
  {
    for (std::string& word : text.empty() ? std::vector<std::string>{} : split(std::string(text), ' '))
    {
      const std::size_t colon = word.find(':');
      roles.push_back(colon == std::string::npos ? "" : word.substr(colon + 1));
      kinds.push_back(split(word.substr(0, colon), '|'));
    }
    repeated = !kinds.empty() && endswith(kinds.back().back(), "...");
    if (repeated)
      kinds.back().back().resize(kinds.back().back().size() - 3);
  }
  bool takes(std::size_t count) const { return repeated ? count + 1 >= kinds.size() : count == kinds.size(); }
  const std::vector<std::string>& kinds_of(std::size_t argument) const
  {
    return kinds[std::min(argument, kinds.size() - 1)];
  }
  const std::string& role_of(std::size_t argument) const { return roles[std::min(argument, roles.size() - 1)]; }

  std::vector<std::vector<std::string>> kinds;
  std::vector<std::string> roles;
  bool repeated = false;
};
} // namespace

void Game_check::check_steps()
{
  const auto& table = System::Logic::function_table();
  for (const Seen_step& step : m_steps)
    if (const auto entry = table.find(step.function); entry != table.end())
      if (const auto fault = fault_of_forms(step, entry->second.forms))
        note(step.function + ": " + *fault, step.place);
}

std::optional<std::string> Game_check::fault_of_forms(const Seen_step& step,
                                                      const std::vector<std::string_view>& forms)
{
  const std::size_t count = step.args.size();
  std::optional<std::string> fault;
  // How many arguments the form that fails last read, up to its fault.
  std::size_t reached = 0;
  for (const std::string_view text : forms)
  {
    const Form form(text);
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
    const auto found = kinds().find(kind);
    return found != kinds().end() && found->second.of_first;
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
