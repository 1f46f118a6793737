#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The reader of the game's scripts: the steps of an effect, each checked
// against the script functions, and the named functions of the init file
// that "func" steps call.
class Script_reader : public Store_access
{
public:
  Script_reader(Content& content, const Document_rules& rules);

  // The named functions call one another at most this deep (deeper is a
  // loop of the data); a bound of the author's reference.
  static constexpr std::size_t max_function_depth = 16;

  // The steps of an effect list appended to the action, "func" steps expanded.
  void read_effect(const Third_party::Yaml::Node& effect, Component::Action& action) const;
  // One step, checked against the script functions, or the steps of the
  // named function that a "func" step calls.
  void read_step(const Third_party::Yaml::Node& step, Component::Action& action) const;
  // Appends the steps of the named function args[0] to the action, its
  // "ARG<n>" arguments replaced by args[n + 1], at the place of the call
  // when one is given, followed by each step's place in the function;
  // returns the function.
  const Component::Action& parse_function(const std::vector<std::string>& args,
                                          Component::Action& action,
                                          const std::shared_ptr<const Game_place>& place = nullptr) const;
  // The named functions of data/init.yaml, stored as <Id>:function.
  void read_init_functions(const Third_party::Yaml& init);

private:
  const Document_rules& m_rules;
};

} // namespace Tavlin::Files
