/*
 * Runs a conversation as a graph in which m_current is the vertex reached and its edges are the
 * ways on. init() places m_current, next() follows the first edge and next(n) the n-th enabled
 * one, counted from 0. get_choices() refreshes the enabled flags by which next(n) and
 * is_displayed(n) count, so it has to run before them at each choice.
 */
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Content.hpp>

namespace Tavlin::Component
{

namespace
{
std::shared_ptr<const Game_place> shared_place(const Game_place& place)
{
  return place.words.empty() ? nullptr : std::make_shared<const Game_place>(place);
}
} // namespace

Dialog::Dialog(const std::string& entity, const std::string& component, const std::string& end,
               const Game_place& end_place)
  : Base(entity, component)
  , m_vertex_in(m_graph.add_vertex({"", "IN", ""}))
  , m_vertex_out(m_graph.add_vertex({end, "OUT", "", shared_place(end_place)}))
{
}

Dialog::Vertex_handle Dialog::add_vertex(const std::string& character, const std::string& line,
                                         const std::string& signal, const Game_place& place)
{
  return m_graph.add_vertex({character, line, signal, shared_place(place)});
}

Dialog::Edge_handle Dialog::add_edge(Vertex_handle source, Vertex_handle target,
                                     const std::string& line, const std::string& condition,
                                     bool unless, bool displayed)
{
  return m_graph.add_edge(source, target, {line, condition, unless, displayed});
}

void Dialog::init(Vertex_handle vertex)
{
  // A null handle means the beginning: IN is only a marker, so its first target becomes current.
  m_current = vertex.is_null() ? first_target(m_vertex_in) : vertex;
}

void Dialog::next()
{
  m_current = first_target(m_current);
}

// A line without a way on is a fault of the dialog's data.
Dialog::Vertex_handle Dialog::first_target(Vertex_handle vertex) const
{
  const auto& edges = m_graph.incident_edges(vertex);
  check(!edges.empty(), "Dialog " + entity() + " has no way on from vertex " + vertex.str());
  return m_graph.opposite(edges.front(), vertex);
}

std::string Dialog::next(int n)
{
  // An n past the enabled edges leaves m_current in place. For a "said" edge the result is the key
  // that get_choices() later looks up as a signal.
  Edge_handle edge = choice(n);
  if (edge.is_null())
    return "";
  m_current = m_graph.opposite(edge, m_current);
  return m_graph[edge].condition == "said" ? said_key(edge) : "";
}

void Dialog::get_choices(Component::Vector& list, const Content& content)
{
  std::vector<std::string> lines = list.value();
  for (Edge_handle handle : m_graph.incident_edges(m_current))
  {
    Edge& edge = m_graph[handle];
    if (!edge.condition.empty())
    {
      const std::string entity = edge.condition == "said" ? said_key(handle) : edge.condition;
      // With unless set the test is turned round: a signal that is on gives true != true, and the
      // choice is left out. The flag is stored in the graph, so choice() counts the same edges as
      // the list shows.
      edge.enabled = content.signal(entity, "signal") != edge.unless;
    }
    if (edge.enabled)
      lines.push_back(edge.line);
  }
  list.set(lines);
}

bool Dialog::is_displayed(int n) const
{
  Edge_handle edge = choice(n);
  return edge.is_null() || m_graph[edge].displayed;
}

std::pair<std::string, std::string> Dialog::line() const
{
  return {current_vertex().character, current_vertex().line};
}

bool Dialog::is_choice(std::uint64_t index) const
{
  if (index >= m_graph.vertices_size())
    return false;
  const Vertex_handle vertex(index);
  return vertex != m_vertex_in && vertex != m_vertex_out && m_graph[vertex].character.empty();
}

bool Dialog::has_incident_edges(Vertex_handle vertex) const
{
  return !m_graph.incident_edges(vertex).empty();
}

Dialog::Edge_handle Dialog::choice(int n) const
{
  // n drops only at enabled edges: with the second of three disabled, n = 1 gives the third. A
  // negative n finds none.
  for (Edge_handle edge : m_graph.incident_edges(m_current))
    if (m_graph[edge].enabled && n-- == 0)
      return edge;
  return Edge_handle::null();
}

// Saved games hold these signals: the key must never change form.
std::string Dialog::said_key(Edge_handle edge) const
{
  return entity() + std::to_string(edge.value());
}

} // namespace Tavlin::Component
