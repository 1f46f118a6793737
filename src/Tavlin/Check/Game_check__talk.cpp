// The game check's reading of what is said: a talk step does not wait, and
// a line said replaces the one on screen, so a talk step directly followed
// by another in one action shows only the second line.
#include <Tavlin/Check/Game_check.hpp>

namespace Tavlin
{

void Game_check::check_talk_in_a_row()
{
  for (std::size_t i = 1; i < m_steps.size(); ++i)
  {
    const Seen_step& first = m_steps[i - 1];
    const Seen_step& second = m_steps[i];
    if (first.function != "talk" || second.function != "talk" || first.action != second.action
        || first.index + 1 != second.index)
      continue;
    // Both from one call: the function's own steps tell it where it is written.
    if (!first.call.empty() && first.call == second.call)
      continue;
    note("talk: this line is replaced at once by the next one; put `wait: []` between them",
         first.place);
  }
}

} // namespace Tavlin
