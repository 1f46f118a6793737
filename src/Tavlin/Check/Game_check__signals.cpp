// The game check's reading of signals. A dialog line whose signal begins
// with ACH_ earns that achievement, which the game must declare; an emit
// step only emits a signal, whatever its name. A choice's if and unless
// test signals alone, that emit steps and dialog lines emit: one that
// nothing emits (the id of an item, say) leaves the choice never offered,
// or always.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

bool names_an_achievement(const std::string& signal)
{
  return startswith(signal, "ACH_");
}

// The values of the emit steps written under the node.
void emits_under(const Node& node, std::vector<std::string>& signals)
{
  if (node.is_list())
    for (std::size_t i = 0; i < node.size(); ++i)
      emits_under(node[i], signals);
  if (!node.is_mapping())
    return;
  for (const std::string& key : node.keys())
    if (key == "emit" && node[key].is_list() && node[key].size() == 1 && node[key][0].is_scalar())
      signals.push_back(node[key][0].string());
    else
      emits_under(node[key], signals);
}
} // namespace

void Game_check::record_signals(const std::string& section, const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  if (section == "objects" && node.has("take"))
  {
    std::vector<std::string>& signals = m_signals_of_taking[id];
    signals.clear();
    emits_under(node["take"], signals);
  }
  if (section != "dialogs" || !node.has("lines") || !node["lines"].is_list())
    return;
  const Node& lines = node["lines"];
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const Node& item = lines[i];
    if (!item.is_mapping())
      continue;
    if (item.has("line") && item["line"].is_list() && item["line"].size() == 3 && item["line"][2].is_scalar())
      m_line_signals.push_back({item["line"][2].string(), "signal", item["line"][2].fatal_place(), "line: "});
    if (!item.has("choices") || !item["choices"].is_list())
      continue;
    const Node& choices = item["choices"];
    for (std::size_t c = 0; c < choices.size(); ++c)
      for (const char* key : {"if", "unless"})
        if (choices[c].is_mapping() && choices[c].has(key) && choices[c][key].is_scalar())
          m_conditions.push_back(
            {choices[c][key].string(), key, choices[c][key].fatal_place(), std::string(key) + ": "});
  }
}

void Game_check::check_signals()
{
  std::set<std::string> emitted;
  for (const Seen_value& line : m_line_signals)
    if (!names_an_achievement(line.value))
      emitted.insert(line.value);
    else if (const auto fault = fault_of_kind("achievement", {line.value}, 0))
      note(line.key + *fault, line.place);
  for (const Seen_step& step : m_steps)
  {
    if (step.function != "emit" || step.args.size() != 1 || !step.checked[0])
      continue;
    emitted.insert(step.args[0]);
    if (!names_an_achievement(step.args[0]))
      continue;
    if (const auto fault = fault_of_kind("achievement", step.args, 0))
      note("emit: " + *fault, step.place);
    else
      warn("emit: " + step.args[0] + " emits a signal of that name and earns no achievement: notify: ["
             + step.args[0] + "] earns it",
           step.place);
  }
  // A part of the game cut short may hold the emit that a choice tests, or
  // the step that earns an achievement.
  if (m_rooms_cut || !m_entities_cut.empty())
    return;
  check_achievements_earned();
  const std::vector<std::string> signals(emitted.begin(), emitted.end());
  for (const Seen_value& condition : m_conditions)
  {
    if (condition.value == "said" || emitted.contains(condition.value))
      continue;
    std::string fault = condition.key + escaped(condition.value)
                        + " is no signal that the game emits (with emit, or as a dialog line's third entry): "
                          "the choice is "
                        + (condition.kind == "if" ? "never" : "always") + " offered";
    const auto taking = m_signals_of_taking.find(condition.value);
    const bool item = m_entities_read["objects"].contains(condition.value);
    if (item && taking != m_signals_of_taking.end() && !taking->second.empty())
      fault += "; did you mean the signal " + taking->second.front() + ", emitted when it is taken?";
    else if (item)
      fault += "; " + condition.value + " is an item, not a signal: emit one when it is taken, and test that";
    else
      fault += did_you_mean(condition.value, signals);
    note(fault, condition.place);
  }
}

void Game_check::check_achievements_earned()
{
  // Earned by a notify step or a dialog line that names it (a line's
  // signal only when it begins with ACH_); when the end menu opens,
  // ACH_END and the timed ones.
  std::set<std::string> named;
  for (const Seen_value& line : m_line_signals)
    if (names_an_achievement(line.value))
      named.insert(line.value);
  bool ends = false;
  for (const Seen_step& step : m_steps)
  {
    if (step.function == "notify" && step.args.size() == 1 && step.checked[0])
      named.insert(step.args[0]);
    ends = ends || (step.function == "trigger" && !step.args.empty() && step.args[0] == "End");
  }
  for (const Seen_value& declared : m_achievements_declared)
  {
    const std::string& id = declared.value;
    const bool at_the_end = id == "ACH_END" || (declared.kind == "timed" && names_an_achievement(id));
    if (named.contains(id) || (at_the_end && ends))
      continue;
    warn(declared.key + id + " is declared and nothing earns it: no notify: [" + id
           + "] step, no dialog line with it as its third entry"
           + (at_the_end ? ", and no trigger: [End] opens the end menu, which would earn it" : "")
           + "; the player never sees it",
         declared.place);
  }
}

} // namespace Tavlin
