// The steps of the game's scripts and its named functions.
#include <Tavlin/Files/Script_reader.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;

Script_reader::Script_reader(Content& content, const Document_rules& rules)
  : Store_access(content)
  , m_rules(rules)
{
}

void Script_reader::read_effect(const Node& effect, Component::Action& action) const
{
  const Node& steps = effect.list();
  for (std::size_t i = 0; i < steps.size(); ++i)
  {
    Third_party::Yaml::Reading reading("step " + std::to_string(i + 1), steps[i]);
    read_step(steps[i], action);
  }
}

void Script_reader::read_step(const Node& step, Component::Action& action) const
{
  if (!step.is_mapping() || step.keys().size() != 1)
    step.fail("A step names one function and its arguments, as play: [bell]; found " + step.shown());
  const std::string function = step.nstring();
  const Node& arguments = step[function];
  std::vector<std::string> args = arguments.string_array();
  // Named the way the game check names it, in the fatal messages of play.
  auto place = std::make_shared<const Game_place>(step.fatal_place());
  if (function == "func")
  {
    const auto first = std::ptrdiff_t(action.size());
    const Component::Action& function = parse_function(args, action, place);
    if (m_rules.observer() != nullptr)
      for (auto written = function.begin(); written != function.end(); ++written)
        m_rules.observer()->step_read(step, action, *(action.begin() + first + (written - function.begin())), &*written);
    return;
  }
  // Found now rather than when the step runs, in the middle of the game.
  std::string fault = script_step_fault(function, args.size());
  if (fault.empty())
    fault = step_range_fault(function, args);
  if (!fault.empty())
    step.fail(fault);
  action.add(function, args, std::move(place));
  if (m_rules.observer() != nullptr)
    m_rules.observer()->step_read(step, action, action.last_step(), nullptr);
}

namespace
{
// The named functions of the store, their first letter as the word gives
// its own: the engine tells remark from Remark by nothing else.
std::vector<std::string> function_names(const Content& content, const std::string& word)
{
  std::vector<std::string> names;
  for (const auto& function : content.snapshot("function"))
  {
    std::string name = function->entity();
    if (!word.empty() && !name.empty() && std::islower(static_cast<unsigned char>(word[0])))
      name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A step of a named function as the call runs it: the call's place, then
// the step's place within the function called, "data/rooms/yard.yaml:42,
// action start, step 4, function Arrive, step 2". The function's own place
// may also name the functions that were read around it.
std::shared_ptr<const Game_place> called_at(const std::shared_ptr<const Game_place>& call,
                                            const std::string& function, const Component::Action::Step& step)
{
  const Game_place* own = step.place().get();
  if (own == nullptr)
    return call;
  // The place names the function by its id as written, the call by the
  // name that the store gives it.
  const std::string mark = ", function ";
  std::size_t within = own->words.find(mark);
  for (; within != std::string::npos; within = own->words.find(mark, within + 1))
  {
    const std::size_t start = within + mark.size();
    std::string id = own->words.substr(start, own->words.find(", ", start) - start);
    capitalize(id);
    if (id == function)
      break;
  }
  if (within == std::string::npos)
    return call;
  return std::make_shared<const Game_place>(Game_place{call->words + own->words.substr(within), call->file_line});
}
} // namespace

const Component::Action& Script_reader::parse_function(const std::vector<std::string>& args,
                                                 Component::Action& action,
                                                 const std::shared_ptr<const Game_place>& place) const
{
  check(!args.empty() && !args[0].empty(), "A func step names no function");
  std::string name = args[0];
  capitalize(name);
  auto function = m_content.request<Component::Action>(name, "function");
  check(function, "func: " + args[0] + " is no function of the list functions of data/init.yaml"
                    + did_you_mean(args[0], function_names(m_content, args[0])));
  const std::size_t values = args.size() - 1;
  for (const auto& step : *function)
  {
    std::vector<std::string> step_args = step.args();
    for (std::string& arg : step_args)
    {
      if (!startswith(arg, "ARG"))
        continue;
      // "ARG" alone, or followed by no number, is the first value.
      const int n = to_int(arg.substr(3));
      check(n >= 0 && static_cast<std::size_t>(n) < values,
            "Function " + args[0] + " has no value for " + arg);
      arg = args[static_cast<std::size_t>(n) + 1];
    }
    const std::string fault = step_range_fault(step.function(), step_args);
    check(fault.empty(), fault);
    action.add(step.function(), step_args, place ? called_at(place, name, step) : step.place());
  }
  return *function;
}

void Script_reader::read_init_functions(const Third_party::Yaml& init)
{
  if (!init.has("functions"))
    return;
  const Node& functions = init["functions"].list();
  // By the name the store gives them, with their ids as written, which
  // the messages show.
  std::map<std::string, std::pair<std::string, const Node*>> written;
  for (std::size_t i = 0; i < functions.size(); ++i)
  {
    std::string id = functions[i]["id"].string();
    capitalize(id);
    written.emplace(id, std::pair{functions[i]["id"].string(), &functions[i]});
  }
  std::set<std::string> done;
  std::vector<std::string> calls;
  // A function is read before any that calls it, so that the caller takes
  // its steps, already expanded.
  std::function<void(const std::string&)> read = [&](const std::string& id) {
    if (done.contains(id))
      return;
    const std::string& as_written = written.at(id).first;
    const Node& node = *written.at(id).second;
    Third_party::Yaml::Reading reading("function " + as_written, node);
    const auto chain = [&] {
      std::string text;
      for (const std::string& call : calls)
        text += written.at(call).first + " -> ";
      return text + as_written;
    };
    if (std::find(calls.begin(), calls.end(), id) != calls.end())
      node.fail("Function " + as_written + " calls itself: " + chain());
    if (calls.size() >= max_function_depth)
      node.fail("Functions call one another more than " + std::to_string(max_function_depth)
                + " deep: " + chain());
    calls.push_back(id);
    auto action = std::make_shared<Component::Action>(id, "function");
    const Node& effect = node["effect"].list();
    for (std::size_t k = 0; k < effect.size(); ++k)
    {
      Third_party::Yaml::Reading step_reading("step " + std::to_string(k + 1), effect[k]);
      const std::string function = effect[k].nstring();
      if (function == "func")
      {
        const std::vector<std::string> args = effect[k][function].string_array();
        std::string callee = args.empty() ? "" : args[0];
        capitalize(callee);
        if (written.contains(callee))
          read(callee);
      }
      read_step(effect[k], *action);
    }
    calls.pop_back();
    m_content.set(action);
    done.insert(id);
  };
  for (const auto& entry : written)
    read(entry.first);
}

} // namespace Tavlin::Files
