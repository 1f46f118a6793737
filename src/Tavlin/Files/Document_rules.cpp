// The common rules of the game-data documents and of the parts that
// entities of many kinds have.
#include <Tavlin/Files/Document_rules.hpp>

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <utility>
#include <vector>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;
using Text = Component::Simple<std::string>;

Document_rules::Document_rules(Content& content, Game_observer* observer)
  : Store_access(content)
  , m_observer(observer)
{
}

std::unique_ptr<Third_party::Yaml> Document_rules::open_document(const std::string& member) const
{
  auto document = std::make_unique<Third_party::Yaml>(member);
  check(document->parse(), cannot_open(member));
  // The observer hears of a document only once it has been parsed.
  if (m_observer != nullptr)
    m_observer->document_opened(*document);
  return document;
}

void Document_rules::guarded(const std::function<void()>& read) const
{
  if (m_run_part)
    m_run_part(read);
  else
    read();
}

// From here on guarded() hands each part to this runner, which has to call it for the part to be
// read. An empty runner brings back direct reading.
void Document_rules::read_data_alone(Part_runner run_part)
{
  m_run_part = std::move(run_part);
}

// A relative point looks up the entity's own "position", so that must be in the store before this
// is called.
std::shared_ptr<Component::Position> Document_rules::read_anchored_point(
  const std::string& entity, const std::string& component, const Third_party::Yaml::Node& point)
{
  point.items(2, "numbers");
  // The range chosen by the first number holds for both, so a pair is checked either as an offset
  // or as a point.
  const Number_range& range = point[0].is_relative() ? Ranges::offset : Ranges::point;
  const int a = point[0].integer(range);
  const int b = point[1].integer(range);
  std::shared_ptr<Component::Position> position;
  // Only the first coordinate decides: [+0, -40] follows the entity, [10, +5] stays put.
  if (point[0].is_relative())
    position = std::make_shared<Component::Relative_position>(
      entity, component, m_content.get<Component::Position>(entity, "position"),
      Tavlin::Vector(a, b), 1.0);
  else
    position = std::make_shared<Component::Absolute_position>(entity, component, Point(a, b), false);
  m_content.set(position);
  return position;
}

// A state already in the store stays. The empty text set otherwise is what makes read_states()
// take the first state listed.
std::shared_ptr<Text> Document_rules::entity_state(const std::string& entity)
{
  if (auto state = m_content.request<Text>(entity, "state"))
    return state;
  return m_content.set<Text>(entity, "state", "");
}

void Document_rules::read_name_in_text(const std::string& entity, const Third_party::Yaml::Node& node)
{
  if (node.has("name_in_text"))
    m_content.set<Component::Simple<std::string>>(entity, "name_in_text", line(node["name_in_text"]));
}

std::string Document_rules::line(const Third_party::Yaml::Node& node) const
{
  if (m_observer != nullptr)
    m_observer->line_read(node);
  return node.string();
}

std::string Document_rules::name(const Third_party::Yaml::Node& node, const std::string& kind) const
{
  if (m_observer != nullptr)
    m_observer->name_read(node, kind);
  return node.string();
}

// Needs the callback that Engine::open_game() puts in the store before it reads the game.
void Document_rules::loading_progress() const
{
  m_content.value<Component::Simple<std::function<void()>>>("Game", "loading_callback")();
}

// Goes through the states in document order. The callback "first" runs once, after the state has
// its value and before the first call of "each", so that it can create the components which "each"
// then fills. With an empty list neither is called and the state keeps its value.
void Document_rules::read_states(Text& state, const Node& states, bool unaltered,
                                 const std::function<void()>& first, const State_reader& each)
{
  const Node& list = states.list();
  auto declared = m_content.set<Component::Vector>(state.entity(), "states", std::vector<std::string>{});
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const Node& entry = list[i];
    const std::string id = entry["id"].string();
    declared->value_in_place().push_back(id);
    // Lives until the end of the turn, so it also covers what the callbacks read from this entry.
    Third_party::Yaml::Reading reading("state " + id, entry);
    if (i == 0)
    {
      // With the states "open" and "closed", an empty state becomes "open", while one that already
      // holds "closed" keeps it.
      if (state.value().empty())
      {
        state.set(id);
        if (unaltered)
          state.mark_as_unaltered();
      }
      if (first)
        first();
    }
    each(id, entry);
  }
}

} // namespace Tavlin::Files
